#pragma once

// Makes TPicture open ".gif" files as TGIFImage ("GIF Image") and records
// the "GIF Image" clipboard format for it. The program calls this once at
// start-up (a registrar object in this static library could be left out by
// the linker); calling it again changes nothing.
void RegisterGIFImageFormat();

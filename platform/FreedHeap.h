#pragma once

// Hands the pages of freed heap memory back to the system. Buffers freed
// between ones still held (pictures decoded on many threads beside the
// frames made of them) leave holes the heap keeps resident, and a later
// stage whose buffers land elsewhere grows the process beyond them.
void ReleaseFreedHeap();

/*
 * Gives the GIF code one set of named texts, so that code raising an error or reporting progress
 * passes a name instead of spelling out a literal. Each constant is a pointer to a string literal,
 * which lasts as long as the program: a receiver may keep the pointer and must not free it. Being
 * inline, a constant is one object however many sources include the header. The texts hold no
 * format placeholders, so there is nothing to fill in before use.
 */
#pragma once

// The GIF library's messages: fixed English texts, the same in both editions.
namespace GIFMessages {
// Both the pointer and the characters are const. Comparing two such pointers with == compares
// addresses, so a test for a particular text has to compare the characters.
inline constexpr const char* sOutOfData = "Premature end of data";
inline constexpr const char* sTooManyColors = "Color table overflow";
inline constexpr const char* sBadColorIndex = "Invalid color index";
inline constexpr const char* sBadVersion = "Unsupported GIF version";
inline constexpr const char* sNoFrames = "The GIF image has no frames to save";
inline constexpr const char* sBadSignature = "Invalid GIF signature";
inline constexpr const char* sScreenBadColorSize = "Invalid number of colors specified in Screen Descriptor";
inline constexpr const char* sImageBadColorSize = "Invalid number of colors specified in Image Descriptor";
inline constexpr const char* sUnknownExtension = "Unknown extension type";
inline constexpr const char* sBadExtensionLabel = "Invalid extension introducer";
inline constexpr const char* sOutOfMemDIB = "Failed to allocate memory for GIF DIB";
inline constexpr const char* sDIBCreate = "Failed to create DIB from Bitmap";
inline constexpr const char* sDecodeTooFewBits = "Decoder bit buffer under-run";
inline constexpr const char* sDecodeCircular = "Circular decoder table entry";
inline constexpr const char* sBadTrailer = "Invalid Image trailer";
inline constexpr const char* sBadExtensionInstance = "Internal error: Extension Instance does not match Extension Label";
inline constexpr const char* sBadBlockSize = "Unsupported Application Extension block size";
inline constexpr const char* sBadControlBlockSize = "Invalid Graphic Control Extension block size";
inline constexpr const char* sBadTextBlockSize = "Invalid Plain Text Extension block size";
inline constexpr const char* sBadBlock = "Unknown GIF block type";
inline constexpr const char* sUnsupportedClass = "Object type not supported for operation";
inline constexpr const char* sInvalidData = "Invalid GIF data";
inline constexpr const char* sBadHeight = "Image height too small for contained frames";
inline constexpr const char* sBadWidth = "Image width too small for contained frames";
inline constexpr const char* sFailedPaste = "Failed to store GIF on clipboard";
inline constexpr const char* sScreenSizeExceeded = "Image exceeds Logical Screen size";
inline constexpr const char* sNoColorTable = "No global or local color table defined";
inline constexpr const char* sBadPixelCoordinates = "Invalid pixel coordinates";
inline constexpr const char* sUnsupportedBitmap = "Unsupported bitmap format";
inline constexpr const char* sInvalidPixelFormat = "Unsupported PixelFormat";
inline constexpr const char* sBadDimension = "Invalid image dimensions";
// The comment on TGIFImageList::CountUncodedPixels quotes this text, so a new wording has to be
// carried over there.
inline constexpr const char* sImageTooLarge = "Image too large";
inline constexpr const char* sBadCodeSize = "Invalid LZW code size in image data";
inline constexpr const char* sNoDIB = "Image has no DIB";
inline constexpr const char* sInvalidStream = "Invalid stream operation";
inline constexpr const char* sInvalidColor = "Color not in color table";
inline constexpr const char* sInvalidBitSize = "Invalid Bits Per Pixel value";
inline constexpr const char* sEmptyColorMap = "Color table is empty";
inline constexpr const char* sEmptyImage = "Image is empty";
inline constexpr const char* sNoImage = "The GIF data holds no image";
inline constexpr const char* sInvalidBitmapList = "Invalid bitmap list";
// TImageOptimizer::Run raises this as its last act, when ooReduceColors is chosen with rmPalette
// and ooCleanup is not. The chosen stages have run by then, so a caller that catches the error
// holds an image they have already changed.
inline constexpr const char* sInvalidReduction = "Invalid reduction method";
inline constexpr const char* sGIFImageFile = "GIF Image";
inline constexpr const char* sProgressLoading = "Loading...";
inline constexpr const char* sProgressSaving = "Saving...";
inline constexpr const char* sProgressConverting = "Converting...";
inline constexpr const char* sProgressRendering = "Rendering...";
inline constexpr const char* sProgressCopying = "Copying...";
// TGIFImage::Optimize sends this at 0 to start, with a percentage while it runs, and at the end
// with 100, or with 0 when an exception passes through. The total is fixed at six steps per frame
// before any frame is deleted: with 10 frames it is 60, so 15 steps done report 25.
inline constexpr const char* sProgressOptimizing = "Optimizing...";
// Texts of the class library that the GIF code raises too.
inline constexpr const char* sUnsupportedClipboardFormat = "Unsupported clipboard format";
inline constexpr const char* sOutOfResources = "Out of system resources";
} // namespace GIFMessages

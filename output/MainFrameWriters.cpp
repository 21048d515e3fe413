/*
 * Passes each save on to the global function of the same name; without the leading :: the call
 * would find the member instead. Source is dereferenced, so it must not be null.
 */
#include "app/AVIForm.h"
#include "output/FrameWriters.h"

// The writers read the form's own save settings.

void TAVIForm::SaveFrameBMP(const QString& FileName, TBitmap* Source)
{
  ::SaveFrameBMP(*this, FileName, *Source);
}

void TAVIForm::SaveFrameJPG(const QString& FileName, TBitmap* Source)
{
  ::SaveFrameJPG(*this, FileName, *Source);
}

void TAVIForm::SaveFramePNG(const QString& FileName, TBitmap* Source)
{
  ::SaveFramePNG(*this, FileName, *Source);
}

void TAVIForm::SaveFrameGIF(const QString& FileName, TBitmap* Source)
{
  ::SaveFrameGIF(*this, FileName, *Source);
}

// SaveWorkBitmapAs sends .gif names here, not to SaveFrameGIF.
void TAVIForm::ExportFrameGIF(const QString& FileName, TBitmap* Source)
{
  ::ExportFrameGIF(*this, FileName, *Source);
}

#include "gif/GIFItem.h"

#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFMessages.h"
#include "gif/GIFSettings.h"
#include "gif/GIFStreamIO.h"
#include "platform/CodecLimits.h"
#include "platform/Streams.h"

#include <cmath>

// Item

void TGIFItem::Warning(TGIFSeverity severity, const QString& message) const
{
  if (OwnerImage)
    OwnerImage->Warning(const_cast<TGIFItem*>(this), severity, message);
}

void TGIFItem::SaveToFile(const QString& fileName)
{
  SaveFileReplacing(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TGIFItem::LoadFromFile(const QString& fileName)
{
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

// List

TGIFList::~TGIFList() { Clear(); }

void TGIFList::CheckIndex(int index) const
{
  if (index < 0 || index >= GetCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

TGIFItem* TGIFList::GetItem(int index) const
{
  CheckIndex(index);
  return ItemList[static_cast<size_t>(index)].get();
}

void TGIFList::SetItem(int index, TGIFItem* item)
{
  CheckIndex(index);
  (void)ItemList[static_cast<size_t>(index)].release();
  ItemList[static_cast<size_t>(index)].reset(item);
}

int TGIFList::Add(TGIFItem* item)
{
  ItemList.emplace_back(item);
  return GetCount() - 1;
}

void TGIFList::Insert(int index, TGIFItem* item)
{
  if (index < 0 || index > GetCount())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  ItemList.emplace(ItemList.begin() + index, item);
}

void TGIFList::Delete(int index)
{
  CheckIndex(index);
  // Unlinked before it is freed, so its destructor finds it gone.
  std::unique_ptr<TGIFItem> item = std::move(ItemList[static_cast<size_t>(index)]);
  ItemList.erase(ItemList.begin() + index);
  item.reset();
}

void TGIFList::Clear()
{
  // The whole list is unlinked first, so each item's destructor finds it
  // empty: freeing n items takes n steps, not n * n.
  std::vector<std::unique_ptr<TGIFItem>> items;
  items.swap(ItemList);
  for (auto& item : items)
    item.reset();
}

void TGIFList::Exchange(int index1, int index2)
{
  CheckIndex(index1);
  CheckIndex(index2);
  std::swap(ItemList[static_cast<size_t>(index1)], ItemList[static_cast<size_t>(index2)]);
}

void TGIFList::Move(int curIndex, int newIndex)
{
  if (curIndex == newIndex)
    return;
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  std::unique_ptr<TGIFItem> item = std::move(ItemList[static_cast<size_t>(curIndex)]);
  ItemList.erase(ItemList.begin() + curIndex);
  ItemList.insert(ItemList.begin() + newIndex, std::move(item));
}

int TGIFList::IndexOf(const TGIFItem* item) const
{
  // From the end: the item asked for is most often the one just added.
  for (size_t i = ItemList.size(); i-- > 0;)
    if (ItemList[i].get() == item)
      return static_cast<int>(i);
  return -1;
}

int TGIFList::Remove(const TGIFItem* item)
{
  const int index = IndexOf(item);
  if (index >= 0) {
    (void)ItemList[static_cast<size_t>(index)].release();
    ItemList.erase(ItemList.begin() + index);
  }
  return index;
}

void TGIFList::SaveToStream(TStream& stream)
{
  for (const auto& item : ItemList)
    item->SaveToStream(stream);
}

void TGIFList::Warning(TGIFSeverity severity, const QString& message) const
{
  if (OwnerImage)
    OwnerImage->Warning(const_cast<TGIFList*>(this), severity, message);
}

// Frame list

TGIFSubImage* TGIFImageList::GetImage(int index) const { return static_cast<TGIFSubImage*>(GetItem(index)); }

void TGIFImageList::SetImage(int index, TGIFSubImage* frame) { SetItem(index, frame); }

void TGIFImageList::CountUncodedPixels(uint64_t pixels)
{
  if (!Loading || !OwnerImage)
    return;
  UncodedPixels += pixels;
  // One picture's worth, as large as a frame or screen may be: a frame of
  // the screen's size without data, or a few frames whose data ends early,
  // cost no more than one large picture does; the screen itself is no
  // measure, frames may be declared past it.
  constexpr uint64_t allowed = kMaxPictureBytes / 3;
  if (UncodedPixels > allowed)
    TGIFImage::RaiseTooLarge();
}

void TGIFImageList::LoadFromStream(TStream& stream, TGIFImage* parent)
{
  struct TLoading {
    TGIFImageList& List;
    explicit TLoading(TGIFImageList& list) : List(list)
    {
      List.Loading = true;
      List.UncodedPixels = 0;
    }
    ~TLoading() { List.Loading = false; }
  } loading(*this);
  uint8_t b = 0;
  // Bytes of value 0 between blocks are skipped.
  const auto nextBlock = [&stream, &b] {
    do {
      if (!TryReadByte(stream, b))
        return false;
    } while (b == 0);
    return true;
  };
  const auto hasAnImage = [this] {
    for (int i = 0; i < GetCount(); ++i)
      if (!GetImage(i)->GetEmpty())
        return true;
    return false;
  };
  // Data that ends before the first image holds no picture at all: a file
  // cut short (an interrupted download), refused as one rather than loaded
  // with nothing in it.
  const auto endedBeforeAnImage = [this, &hasAnImage] {
    if (hasAnImage())
      return;
    Clear();
    RaiseDataEnded();
  };
  // Data that ends as the file meant it to (its trailer, or a block no GIF
  // has) with no image before it holds no picture either: a header and a
  // trailer, comments only. Refused too, as a GIF with no image.
  const auto endedWithoutAnImage = [this, &hasAnImage] {
    if (hasAnImage())
      return;
    Clear();
    RaiseGIFError(GIFMessages::sNoImage);
  };
  if (!nextBlock())
    return endedBeforeAnImage();
  // Asked once: on a file each answer is a round of seeks.
  const int64_t size = parent ? stream.Size() : 0;
  while (b != 0x3B) {
    stream.Seek(-1, soFromCurrent);
    if (b != 0x21 && b != 0x2C) {
      Warning(gsWarning, GIFMessages::sBadBlock);
      return endedWithoutAnImage();
    }
    auto frame = std::make_unique<TGIFSubImage>(parent);
    const int screenWidth = parent ? parent->Width() : 0, screenHeight = parent ? parent->Height() : 0;
    try {
      frame->LoadFromStream(stream);
    } catch (const GIFDataEnded&) {
      // Cut short (an interrupted download): the data ended inside this
      // frame's blocks. The frames read whole stay, as they do when the
      // cut falls inside image data; with none, nothing was read.
      if (GetCount() == 0)
        throw;
      frame.reset();
      // A frame of no size placed past the screen had grown it.
      if (parent) {
        parent->StoreScreenWidth(screenWidth);
        parent->StoreScreenHeight(screenHeight);
      }
      Warning(gsWarning, GIFMessages::sOutOfData);
      return endedBeforeAnImage();
    }
    Add(frame.release());
    if (parent) {
      const int percent = size > 0 ? static_cast<int>(std::lround(stream.Position() * 100.0 / size)) : 100;
      parent->ReportProgress(parent, psRunning, percent, GIFImageRenderOnLoad, GIFMessages::sProgressLoading);
    }
    if (!nextBlock())
      return endedBeforeAnImage();
  }
  stream.Seek(-1, soFromCurrent);
  endedWithoutAnImage();
}

void TGIFImageList::SaveToStream(TStream& stream)
{
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    GetImage(i)->SaveToStream(stream);
    if (OwnerImage)
      OwnerImage->ReportProgress(OwnerImage, psRunning, (i + 1) * 100 / count, false, GIFMessages::sProgressSaving);
  }
}

// Extension list (its loader is with the extensions)

TGIFExtension* TGIFExtensionList::GetExtension(int index) const
{
  return static_cast<TGIFExtension*>(GetItem(index));
}

void TGIFExtensionList::SetExtension(int index, TGIFExtension* extension) { SetItem(index, extension); }

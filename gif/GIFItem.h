#pragma once

#include "gif/GIFTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TStream;

// Base of everything a GIF image is made of: header, frames, trailer and
// extensions. An item knows the image it belongs to (not owned; may be none).
class TGIFItem : public TPersistent {
public:
  explicit TGIFItem(TGIFImage* image) : OwnerImage(image) {}
  ~TGIFItem() override = default;
  TGIFItem(const TGIFItem&) = delete;
  TGIFItem& operator=(const TGIFItem&) = delete;
  const char* ClassName() const override { return "TGIFItem"; }

  TGIFImage* Image() const { return OwnerImage; }
  virtual TGIFVersion GetVersion() const { return gv87a; }
  // Passes the warning to the owning image with this item as sender.
  virtual void Warning(TGIFSeverity severity, const QString& message) const;

  virtual void SaveToStream(TStream& stream) = 0;
  virtual void LoadFromStream(TStream& stream) = 0;
  void SaveToFile(const QString& fileName);
  void LoadFromFile(const QString& fileName);

protected:
  TGIFImage* OwnerImage;
};

// An owning list of items. Delete and Clear free the items; Remove and
// SetItem only unlink. An item freed directly unlinks itself first, so the
// list never keeps a dangling entry.
class TGIFList : public TPersistent {
public:
  explicit TGIFList(TGIFImage* image) : OwnerImage(image) {}
  ~TGIFList() override;
  TGIFList(const TGIFList&) = delete;
  TGIFList& operator=(const TGIFList&) = delete;
  const char* ClassName() const override { return "TGIFList"; }

  TGIFImage* Image() const { return OwnerImage; }
  TGIFItem* GetItem(int index) const;
  // Replaces the entry; the old item is not freed (its owner is the caller).
  void SetItem(int index, TGIFItem* item);
  int GetCount() const { return static_cast<int>(ItemList.size()); }
  int Count() const { return GetCount(); }
  // Appends and takes ownership; answers the index.
  int Add(TGIFItem* item);
  int Add(std::unique_ptr<TGIFItem> item) { return Add(item.release()); }
  void Insert(int index, TGIFItem* item);
  void Delete(int index);
  void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  int IndexOf(const TGIFItem* item) const;
  // Unlinks without freeing; answers the former index or -1.
  int Remove(const TGIFItem* item);
  TGIFItem* First() const { return GetItem(0); }
  TGIFItem* Last() const { return GetItem(GetCount() - 1); }

  void SaveToStream(TStream& stream);
  void Warning(TGIFSeverity severity, const QString& message) const;

protected:
  void CheckIndex(int index) const;
  TGIFImage* OwnerImage;
  std::vector<std::unique_ptr<TGIFItem>> ItemList;
};

// The frames of an image, in file order.
class TGIFImageList : public TGIFList {
public:
  using TGIFList::TGIFList;
  const char* ClassName() const override { return "TGIFImageList"; }
  TGIFSubImage* GetImage(int index) const;
  void SetImage(int index, TGIFSubImage* frame);
  TGIFSubImage* operator[](int index) const { return GetImage(index); }

  void LoadFromStream(TStream& stream, TGIFImage* parent);
  void SaveToStream(TStream& stream);
  // While the frames load: a frame adds the pixels it asks for beyond what
  // its data can code (they keep its fill). A file may ask for one picture
  // of them in all (the largest a frame or screen may be); past that it is
  // refused ("Image too large"), before the frame that asks for them takes
  // memory for its pixels or rendering.
  void CountUncodedPixels(uint64_t pixels);

private:
  bool Loading = false;
  uint64_t UncodedPixels = 0;
};

// The extensions of a frame, in file order.
class TGIFExtensionList : public TGIFList {
public:
  using TGIFList::TGIFList;
  const char* ClassName() const override { return "TGIFExtensionList"; }
  TGIFExtension* GetExtension(int index) const;
  void SetExtension(int index, TGIFExtension* extension);
  TGIFExtension* operator[](int index) const { return GetExtension(index); }

  void LoadFromStream(TStream& stream, TGIFSubImage* parent);
};

#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ControlsStrings.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTableView;
class TListItem;
class TListView;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

using TLVOwnerDataEvent = std::function<void(TObject* Sender, TListItem* Item)>;
using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

// The texts of an item's report columns after the first.
class TListSubItems : public TControlStrings {
public:
  explicit TListSubItems(TListItem* item) : FItem(item) {}
  int Count() const override { return static_cast<int>(FStrings.size()); }

protected:
  QString Get(int index) const override { return FStrings.at(index); }
  void Put(int index, const QString& value) override;
  void InsertItem(int index, const QString& value) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

private:
  friend class TListItem;
  void Changed();
  TListItem* FItem;
  QStringList FStrings;
};

// A row of a list view. In a virtual (owner-data) list the items are filled
// by OnData when asked for and live only until the next request.
class TListItem : public TObject {
public:
  TListItem(TListView* owner, int index) : FOwner(owner), FIndex(index), FSubItems(this) {}
  const char* ClassName() const override { return "TListItem"; }
  TListView* ListView() const { return FOwner; }
  int Index() const { return FIndex; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  TListSubItems* SubItems() { return &FSubItems; }
  const TListSubItems* SubItems() const { return &FSubItems; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  bool Selected() const;
  void SetSelected(bool value);
  bool Focused() const;
  void SetFocused(bool value);
  void MakeVisible(bool partialOK);
  // Removes the item from its list (a stored item is freed).
  void Delete();
  // Shows the item's current data.
  void Update();

private:
  friend class TListView;
  friend class TListItems;
  friend class TListSubItems;
  void Changed();
  void Reset(int index);
  TListView* FOwner;
  int FIndex;
  QString FCaption;
  TListSubItems FSubItems;
  int FImageIndex = -1;
  int FStateIndex = -1;
  void* FData = nullptr;
  bool FFilling = false;
};

class TListItems {
public:
  explicit TListItems(TListView* owner) : FOwner(owner) {}
  int Count() const;
  // For a virtual list: the number of rows OnData fills.
  void SetCount(int value);
  // An item filled by OnData in a virtual list (valid until the next call).
  TListItem* Item(int index);
  TListItem* operator[](int index) { return Item(index); }
  TListItem* Add();
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  void BeginUpdate() {}
  void EndUpdate() {}

private:
  friend class TListView;
  void Renumber(int from);
  TListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
  int FVirtualCount = 0;
};

class TListColumn {
public:
  TListColumn(TListView* owner) : FOwner(owner) {}
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  // Width is kept within MinWidth..MaxWidth (0: no limit), also when the
  // user drags the header.
  int Width() const;
  void SetWidth(int value);
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  int MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  int Index() const;
  int Clamp(int width) const;

private:
  friend class TListView;
  TListView* FOwner;
  QString FCaption;
  int FWidth = 50;
  int FMinWidth = 0;
  int FMaxWidth = 0;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns {
public:
  explicit TListColumns(TListView* owner) : FOwner(owner) {}
  int Count() const { return static_cast<int>(FColumns.size()); }
  TListColumn* Items(int index) const;
  TListColumn* operator[](int index) const { return Items(index); }
  TListColumn* Add();
  void Delete(int index);
  void Clear();

private:
  friend class TListColumn;
  TListView* FOwner;
  std::vector<std::unique_ptr<TListColumn>> FColumns;
};

// The rows and columns a list view shows, asked of its items or of OnData.
class TListViewModel : public QAbstractTableModel {
public:
  TListViewModel(TListView* owner, QObject* parent) : QAbstractTableModel(parent), FOwner(owner) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // The list view announces its own changes of rows and columns.
  using QAbstractTableModel::beginInsertColumns;
  using QAbstractTableModel::beginInsertRows;
  using QAbstractTableModel::beginRemoveColumns;
  using QAbstractTableModel::beginRemoveRows;
  using QAbstractTableModel::beginResetModel;
  using QAbstractTableModel::endInsertColumns;
  using QAbstractTableModel::endInsertRows;
  using QAbstractTableModel::endRemoveColumns;
  using QAbstractTableModel::endRemoveRows;
  using QAbstractTableModel::endResetModel;

private:
  TListView* FOwner;
};

// A list of items in one of four styles: large icons, small icons, a list,
// or a report with columns. With OwnerData the items are virtual: the list
// knows only their count and asks OnData for the rows it shows.
// OnSelectItem runs for each item that loses the selection, then for each
// that gains it, whether the user or code changed the selection.
class TListView : public TWidgetControl<QWidget> {
public:
  explicit TListView(QWidget* parent);
  ~TListView() override;
  const char* ClassName() const override { return "TListView"; }

  TListItems* Items() { return &FItems; }
  TListColumns* Columns() { return &FColumns; }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  bool OwnerData() const { return FOwnerData; }
  void SetOwnerData(bool value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value) { FRowSelect = value; }
  bool GridLines() const;
  void SetGridLines(bool value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value) { FHideSelection = value; }
  bool ReadOnly() const { return true; }
  void SetReadOnly(bool) {}
  bool ColumnClick() const;
  void SetColumnClick(bool value);
  bool ShowColumnHeaders() const;
  void SetShowColumnHeaders(bool value);
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* images);
  TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TImageList* images);
  TImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TImageList* images);

  // The first selected item (nullptr when none).
  TListItem* Selected();
  int SelCount() const;
  TListItem* ItemFocused();
  void SetItemFocused(TListItem* item);
  // The item shown as a drop target (nullptr when none).
  TListItem* DropTarget();
  void SetDropTarget(TListItem* item);
  void ClearSelection();
  void SelectAll();
  TListItem* GetItemAt(int x, int y);
  // Shows the current data of rows from..to (OnData asked again).
  void UpdateItems(int from, int to);
  void Repaint() override;
  void Invalidate() override;

  TLVOwnerDataEvent OnData;
  TLVSelectItemEvent OnSelectItem;

  QTableView* ReportView() const { return FTable; }
  QListView* IconView() const { return FList; }

protected:
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }
  void ApplyColor() override;
  bool ClicksOnMouseUp() const override { return true; }

private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend class TListViewModel;
  friend class TListSubItems;
  // The item of row as the model shows it (OnData asked once per row).
  const TListItem* RowItem(int row) const;
  void FillVirtual(TListItem& item, int row) const;
  void InvalidateCache() const { FCacheRow = -1; }
  void RowChanged(int row);
  void ColumnsChanged();
  void ApplyColumnWidths();
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  QModelIndex IndexOf(int row) const;
  QAbstractItemView* CurrentView() const;
  void UpdateIconSizes();

  TListItems FItems;
  TListColumns FColumns;
  TListViewModel* FModel;
  QItemSelectionModel* FSelection;
  QTableView* FTable;
  QListView* FList;
  QStackedLayout* FStack;
  TViewStyle FViewStyle = vsIcon;
  bool FOwnerData = false;
  bool FMultiSelect = false;
  bool FRowSelect = false;
  bool FHideSelection = true;
  QPointer<TImageList> FLargeImages;
  QPointer<TImageList> FSmallImages;
  QPointer<TImageList> FStateImages;
  int FDropTarget = -1;
  int FSuppressSelect = 0;
  int FApplyingWidths = 0;
  mutable int FCacheRow = -1;
  mutable std::unique_ptr<TListItem> FCache;
  std::unique_ptr<TListItem> FTemp;
};

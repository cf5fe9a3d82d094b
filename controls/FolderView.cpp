#include "controls/FolderView.h"

#include "platform/Application.h"
#include "platform/Error.h"
#include "platform/PathText.h"
#include "platform/Strings.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cstring>

using namespace platform;

namespace {

// The item after `item` in its list (the terminator after the last).
LPCITEMIDLIST NextItem(LPCITEMIDLIST item) {
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(item) + item->mkid.cb);
}

// Bytes of a list with its terminator.
size_t ItemListSize(LPCITEMIDLIST list) {
    size_t size = 2;
    if (!list) return size;
    for (LPCITEMIDLIST item = list; item->mkid.cb; item = NextItem(item)) size += item->mkid.cb;
    return size;
}

// The shell folder's order of two of its items: the low 16 bits of
// CompareIDs, read as a signed number.
int CompareItems(IShellFolder* folder, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    return static_cast<short>(HRESULT_CODE(folder->CompareIDs(0, a, b)));
}

// The name of an item in a folder, in the system code page; empty when the
// shell gives none.
std::string DisplayName(IShellFolder* folder, LPCITEMIDLIST item, SHGDNF flags) {
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(item, flags, &name))) return std::string();
    switch (name.uType) {
        case STRRET_WSTR: {
            TaskWideString text(name.pOleStr);
            return text ? AnsiFromWide(text.Get()) : std::string();
        }
        case STRRET_OFFSET:
            return reinterpret_cast<const char*>(item) + name.uOffset;
        case STRRET_CSTR:
            return std::string(name.cStr, strnlen(name.cStr, sizeof name.cStr));
        default:
            return std::string();
    }
}

// The index of an item's small icon (or of its open-folder icon) in the
// system's list.
int IconIndex(LPCITEMIDLIST absolute, UINT extraFlags) {
    SHFILEINFOA info{};
    SHGetFileInfoA(reinterpret_cast<LPCSTR>(absolute), 0, &info, sizeof info,
                   SHGFI_SYSICONINDEX | SHGFI_PIDL | SHGFI_SMALLICON | extraFlags);
    return info.iIcon;
}

LPCITEMIDLIST ItemOf(TreeNode node) { return static_cast<LPCITEMIDLIST>(node.Data()); }

}  // namespace

TDisplayDrive DriveKind(const std::string& root) {
    switch (GetDriveTypeA(root.c_str())) {
        case DRIVE_REMOVABLE: return ddRemovable;
        case DRIVE_FIXED: return ddFixed;
        case DRIVE_REMOTE: return ddRemote;
        case DRIVE_CDROM: return ddCDRom;
        case DRIVE_RAMDISK: return ddRamDisk;
        default: return ddUnknown;
    }
}

TFolderView::TFolderView(Component* owner)
    : CustomTreeView(owner), displayDrives_{ddRemovable, ddFixed, ddRemote, ddCDRom, ddRamDisk} {
    OleCheck(SHGetMalloc(ShellMalloc.Put()));
    OleCheck(SHGetDesktopFolder(DesktopFolder.Put()));
    // The system's own list, shared: the tree never destroys it.
    SHFILEINFOA info{};
    SetImages(reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoA("", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
}

TFolderView::~TFolderView() {
    // The nodes go first, while the allocator that frees their identifiers is there.
    DestroyHandle();
}

void TFolderView::Loaded() {
    loaded_ = true;
    Rebuild();
}

void TFolderView::SetDisplayDrives(TDisplayDrives drives) {
    if (drives == displayDrives_) return;
    displayDrives_ = drives;
    if (loaded_) Rebuild();
}

void TFolderView::Rebuild() {
    Clear();
    FillChildren(DesktopFolder.Get(), TreeNode());
    if (TreeNode first = FirstNode()) {
        SetSelected(first);
        first.Expand();
    }
}

void TFolderView::FillChildren(IShellFolder* folder, TreeNode parent) {
    ComPtr<IEnumIDList> items;
    if (FAILED(folder->EnumObjects(Handle(), SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, items.Put())) || !items)
        return;
    HourGlassScope hourGlass;
    ItemIdListHandle item;
    while (items->Next(1, item.Put(), nullptr) == S_OK) {
        SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
        LPCITEMIDLIST asked = item.Get();
        if (FAILED(folder->GetAttributesOf(1, &asked, &attributes))) continue;
        // File-system folders, and the virtual folders that hold some (the computer).
        if (!(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR))) continue;
        std::string parsingName = DisplayName(folder, item.Get(), SHGDN_FORPARSING);
        if (parsingName.size() == 3 && platform::FullPathRoot(parsingName) == parsingName &&
            !displayDrives_.Contains(DriveKind(parsingName)))
            continue;

        TreeNode node = AddChild(parent, DisplayName(folder, item.Get(), SHGDN_INFOLDER));
        node.SetData(item.Release());
        ItemIdListHandle absolute = NodeItemList(node);
        node.SetImageIndex(IconIndex(absolute.Get(), 0));
        node.SetSelectedIndex(IconIndex(absolute.Get(), SHGFI_OPENICON));
        if (attributes & SFGAO_HASSUBFOLDER) node.SetHasChildren(true);
    }
    SortChildren(parent, [folder](void* a, void* b) {
        return CompareItems(folder, static_cast<LPCITEMIDLIST>(a), static_cast<LPCITEMIDLIST>(b));
    });
}

bool TFolderView::CanExpand(TreeNode node) {
    // Filled once: a node that has child nodes is not enumerated again.
    if (node.HasChildren() && !node.FirstChild())
        if (ComPtr<IShellFolder> folder = GetNodeFolder(node)) FillChildren(folder.Get(), node);
    return CustomTreeView::CanExpand(node);
}

void TFolderView::Delete(TreeNode node) {
    // The node owns its identifier; each node is deleted once.
    ShellMalloc->Free(node.Data());
    CustomTreeView::Delete(node);
}

void TFolderView::WndProc(Message& message) {
    // A right press reaches our mouse handling only: the control would select
    // the node under it and start its own right-click handling.
    if (message.msg == WM_RBUTTONDOWN) {
        MouseDownMessage(MouseButton::mbRight, ShiftFromMouseKeys(message.wParam), GET_X_LPARAM(message.lParam),
                         GET_Y_LPARAM(message.lParam), false);
        return;
    }
    CustomTreeView::WndProc(message);
}

std::string TFolderView::GetSelectedPath() {
    TreeNode node = Selected();
    if (!node) return std::string();
    ItemIdListHandle list = NodeItemList(node);
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(list.Get(), path)) return std::string();
    return path;
}

void TFolderView::SelectPath(const std::string& path) {
    std::wstring wide = WideFromAnsi(path);
    ItemIdListHandle list;
    if (FAILED(DesktopFolder->ParseDisplayName(nullptr, nullptr, wide.data(), nullptr, list.Put(), nullptr)) ||
        !list)
        return;
    SetSelected(FindNodeByItemList(list.Get()));
}

TreeNode TFolderView::FindNodeByItemList(LPCITEMIDLIST list) {
    TreeNode node;
    for (LPCITEMIDLIST item = list; item->mkid.cb; item = NextItem(item)) {
        ItemIdListHandle single = CopyFirstItem(item);
        node = FindChildNode(node, single.Get());
        if (!node) break;
    }
    return node;
}

TreeNode TFolderView::FindChildNode(TreeNode node, LPCITEMIDLIST item) {
    ComPtr<IShellFolder> folder = GetNodeFolder(node);
    TreeNode child;
    if (node) {
        // Left expanded, also when the search fails further down.
        node.Expand();
        child = node.FirstChild();
    } else {
        child = FirstNode();
    }
    if (!folder) return TreeNode();
    for (; child; child = child.NextSibling())
        if (CompareItems(folder.Get(), ItemOf(child), item) == 0) return child;
    return TreeNode();
}

ComPtr<IShellFolder> TFolderView::GetNodeFolder(TreeNode node) {
    if (!node) return DesktopFolder;
    ItemIdListHandle list = NodeItemList(node);
    ComPtr<IShellFolder> folder;
    if (FAILED(DesktopFolder->BindToObject(list.Get(), nullptr, IID_IShellFolder, folder.PutVoid()))) return nullptr;
    return folder;
}

ItemIdListHandle TFolderView::AllocItemList(size_t size) const {
    ItemIdListHandle list(static_cast<LPITEMIDLIST>(ShellMalloc->Alloc(size)));
    if (!list) throw OutOfMemoryError();
    std::memset(list.Get(), 0, size);
    return list;
}

ItemIdListHandle TFolderView::CopyFirstItem(LPCITEMIDLIST list) const {
    // The zeros after the copy are the terminator.
    ItemIdListHandle copy = AllocItemList(list->mkid.cb + 2u);
    std::memcpy(copy.Get(), list, list->mkid.cb);
    return copy;
}

ItemIdListHandle TFolderView::ConcatItemLists(LPCITEMIDLIST a, LPCITEMIDLIST b) const {
    size_t sizeA = ItemListSize(a) - 2;
    size_t sizeB = ItemListSize(b);
    ItemIdListHandle list = AllocItemList(sizeA + sizeB);
    auto* bytes = reinterpret_cast<BYTE*>(list.Get());
    if (sizeA) std::memcpy(bytes, a, sizeA);
    if (b) std::memcpy(bytes + sizeA, b, sizeB);
    return list;
}

ItemIdListHandle TFolderView::NodeItemList(TreeNode node) const {
    ItemIdListHandle list = CopyFirstItem(ItemOf(node));
    for (TreeNode parent = node.Parent(); parent; parent = parent.Parent())
        list = ConcatItemLists(ItemOf(parent), list.Get());
    return list;
}

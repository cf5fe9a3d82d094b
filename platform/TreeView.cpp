#include "platform/TreeView.h"

#include "platform/Error.h"

#include <exception>
#include <utility>

namespace platform {

namespace {

// Sets a flag for its lifetime and restores the previous value.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
    bool previous_;
};

HTREEITEM ItemOrRoot(TreeNode node) { return node ? node.ItemId() : TVI_ROOT; }

// The item in the given relation to `from` (or to none), or null.
HTREEITEM NextItem(HWND tree, UINT relation, HTREEITEM from = nullptr) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
}

using DataComparison = std::function<int(void*, void*)>;

// A sort in progress; an error of the comparison waits until the control is done.
struct SortContext {
    const DataComparison& compare;
    std::exception_ptr error;
};

int CALLBACK CompareData(LPARAM a, LPARAM b, LPARAM context) {
    auto& sort = *reinterpret_cast<SortContext*>(context);
    if (sort.error) return 0;
    try {
        return sort.compare(reinterpret_cast<void*>(a), reinterpret_cast<void*>(b));
    } catch (...) {
        sort.error = std::current_exception();
        return 0;
    }
}

}  // namespace

HWND TreeNode::Tree() const { return tree_->Handle(); }

TVITEMA TreeNode::Get(UINT mask) const {
    TVITEMA item{};
    item.mask = mask | TVIF_HANDLE;
    item.hItem = item_;
    SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item;
}

void TreeNode::Set(TVITEMA item) {
    item.mask |= TVIF_HANDLE;
    item.hItem = item_;
    SendMessageA(Tree(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

std::string TreeNode::Text() const {
    char buffer[MAX_PATH] = {};
    TVITEMA item{};
    item.mask = TVIF_HANDLE | TVIF_TEXT;
    item.hItem = item_;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return buffer;
}

void* TreeNode::Data() const { return reinterpret_cast<void*>(Get(TVIF_PARAM).lParam); }

void TreeNode::SetData(void* data) {
    TVITEMA item{};
    item.mask = TVIF_PARAM;
    item.lParam = reinterpret_cast<LPARAM>(data);
    Set(item);
}

void TreeNode::SetImageIndex(int index) {
    TVITEMA item{};
    item.mask = TVIF_IMAGE;
    item.iImage = index;
    Set(item);
}

void TreeNode::SetSelectedIndex(int index) {
    TVITEMA item{};
    item.mask = TVIF_SELECTEDIMAGE;
    item.iSelectedImage = index;
    Set(item);
}

bool TreeNode::HasChildren() const { return Get(TVIF_CHILDREN).cChildren != 0; }

void TreeNode::SetHasChildren(bool value) {
    TVITEMA item{};
    item.mask = TVIF_CHILDREN;
    item.cChildren = value ? 1 : 0;
    Set(item);
}

TreeNode TreeNode::Parent() const { return TreeNode(*tree_, NextItem(Tree(), TVGN_PARENT, item_)); }

TreeNode TreeNode::FirstChild() const { return TreeNode(*tree_, NextItem(Tree(), TVGN_CHILD, item_)); }

TreeNode TreeNode::NextSibling() const { return TreeNode(*tree_, NextItem(Tree(), TVGN_NEXT, item_)); }

void TreeNode::Expand() { tree_->ExpandNode(*this); }

bool TreeNode::Expanded() const {
    return (SendMessageA(Tree(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

CustomTreeView::CustomTreeView(Component* owner) : WinControl(owner) {
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // The control tracks its own buttons; holding the mouse on top of that would outlast its release.
    SetControlStyle(csDoubleClicks);
}

void CustomTreeView::CreateParams(platform::CreateParams& params) {
    WinControl::CreateParams(params);
    params.className = WC_TREEVIEWA;
    params.systemClass = true;
    // Read-only and unsorted, with lines and buttons from the top level on.
    params.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    params.exStyle |= WS_EX_CLIENTEDGE;
}

void CustomTreeView::HandleCreated() {
    if (indent_) SendMessageA(Handle(), TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
    if (images_) SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_));
}

void CustomTreeView::SetIndent(int pixels) {
    indent_ = pixels;
    if (HandleAllocated()) SendMessageA(Handle(), TVM_SETINDENT, static_cast<WPARAM>(pixels), 0);
}

void CustomTreeView::SetImages(HIMAGELIST images) {
    images_ = images;
    if (HandleAllocated()) SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
}

TreeNode CustomTreeView::AddChild(TreeNode parent, const std::string& text) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = ItemOrRoot(parent);
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_INSERTITEMA, 0,
                                                         reinterpret_cast<LPARAM>(&insert)));
    if (!item) throw OutOfMemoryError();
    return TreeNode(*this, item);
}

TreeNode CustomTreeView::FirstNode() {
    return TreeNode(*this, NextItem(Handle(), TVGN_ROOT));
}

void CustomTreeView::Clear() {
    bool hadSelection = static_cast<bool>(Selected());
    DeleteAllItems();
    if (hadSelection) Change(TreeNode());
}

void CustomTreeView::DeleteAllItems() {
    if (!HandleAllocated()) return;
    FlagScope deleting(deleting_);
    SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void CustomTreeView::SortChildren(TreeNode parent, const DataComparison& compare) {
    SortContext context{compare, nullptr};
    TVSORTCB sort{ItemOrRoot(parent), CompareData, reinterpret_cast<LPARAM>(&context)};
    SendMessageA(Handle(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    if (context.error) std::rethrow_exception(context.error);
}

TreeNode CustomTreeView::Selected() {
    if (!HandleAllocated()) return TreeNode();
    return TreeNode(*this, NextItem(Handle(), TVGN_CARET));
}

void CustomTreeView::SetSelected(TreeNode node) {
    FlagScope selecting(selecting_);
    SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node.ItemId()));
}

void CustomTreeView::ExpandNode(TreeNode node) {
    if (!CanExpand(node)) return;
    FlagScope expanding(expanding_);
    SendMessageA(Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node.ItemId()));
}

void CustomTreeView::Change(TreeNode node) {
    if (OnChange) OnChange(*this, node);
}

void CustomTreeView::Delete(TreeNode node) {
    if (OnDeletion) OnDeletion(*this, node);
}

void CustomTreeView::WndProc(Message& message) {
    // Every node is deleted while this object is whole, before the control
    // would drop them on its own; the selection going with them is no change
    // to report from a window that is going away.
    if (message.msg == WM_DESTROY) DeleteAllItems();
    if (message.msg == WM_SETFOCUS) {
        FlagScope focusing(focusing_);
        WinControl::WndProc(message);
        return;
    }
    WinControl::WndProc(message);
}

LRESULT CustomTreeView::ControlNotify(NMHDR& header) {
    // The A and W forms of these notices agree in every field used here.
    auto& notice = reinterpret_cast<NMTREEVIEWA&>(header);
    switch (header.code) {
        case TVN_SELCHANGINGA:
        case TVN_SELCHANGINGW:
            return focusing_ && !selecting_ ? TRUE : FALSE;
        case TVN_SELCHANGEDA:
        case TVN_SELCHANGEDW:
            if (!deleting_) Change(TreeNode(*this, notice.itemNew.hItem));
            return 0;
        case TVN_ITEMEXPANDINGA:
        case TVN_ITEMEXPANDINGW:
            if (expanding_ || deleting_ || (notice.action & (TVE_COLLAPSE | TVE_EXPAND)) != TVE_EXPAND) return FALSE;
            return CanExpand(TreeNode(*this, notice.itemNew.hItem)) ? FALSE : TRUE;
        case TVN_DELETEITEMA:
        case TVN_DELETEITEMW:
            Delete(TreeNode(*this, notice.itemOld.hItem));
            return 0;
        default:
            return 0;
    }
}

}  // namespace platform

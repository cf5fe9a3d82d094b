#pragma once
// The tree view: the system's tree-view control, subclassed. A node is a
// small value that names one item of the control; each item carries one
// pointer of data for its owner. Nodes come and go only through the tree, and
// every deleted node passes through Delete (and OnDeletion) exactly once,
// whether the tree is cleared or its window is destroyed.

#include "platform/WinControl.h"

#include <commctrl.h>

#include <functional>

namespace platform {

class CustomTreeView;

class TreeNode {
public:
    TreeNode() noexcept = default;
    TreeNode(CustomTreeView& tree, HTREEITEM item) noexcept : tree_(&tree), item_(item) {}

    // False for "no node".
    explicit operator bool() const noexcept { return item_ != nullptr; }
    friend bool operator==(const TreeNode& a, const TreeNode& b) noexcept { return a.item_ == b.item_; }
    HTREEITEM ItemId() const noexcept { return item_; }

    std::string Text() const;
    void* Data() const;
    void SetData(void* data);
    void SetImageIndex(int index);
    void SetSelectedIndex(int index);
    // Whether the node shows an expand button, whatever child nodes it has.
    bool HasChildren() const;
    void SetHasChildren(bool value);

    TreeNode Parent() const;
    TreeNode FirstChild() const;
    TreeNode NextSibling() const;

    // Expands the node (not its children) unless the tree's CanExpand refuses.
    void Expand();
    bool Expanded() const;

private:
    HWND Tree() const;
    TVITEMA Get(UINT mask) const;
    void Set(TVITEMA item);

    CustomTreeView* tree_ = nullptr;
    HTREEITEM item_ = nullptr;
};

using TreeNodeEvent = std::function<void(Component& sender, TreeNode node)>;

class CustomTreeView : public WinControl {
public:
    explicit CustomTreeView(Component* owner);
    std::string ClassName() const override { return "TTreeView"; }

    // Adds a last child of `parent`, or a last top-level node for no node.
    TreeNode AddChild(TreeNode parent, const std::string& text);
    // The first top-level node, or no node.
    TreeNode FirstNode();
    // Deletes every node; a selection that was there changes to none.
    void Clear();
    // Orders the children of `parent` (the top level for no node) by a
    // comparison of their data: negative puts the first one first.
    void SortChildren(TreeNode parent, const std::function<int(void* a, void* b)>& compare);

    TreeNode Selected();
    // Selects the node, or clears the selection for no node; OnChange follows.
    void SetSelected(TreeNode node);

    void SetIndent(int pixels);
    // Images of the nodes from a list that the tree does not own.
    void SetImages(HIMAGELIST images);

    // Fired when the selection has changed (also to none, also by the program).
    TreeNodeEvent OnChange;
    // Fired for each node that is deleted, after Delete's own work.
    TreeNodeEvent OnDeletion;

protected:
    void CreateParams(platform::CreateParams& params) override;
    void HandleCreated() override;
    void WndProc(Message& message) override;
    LRESULT ControlNotify(NMHDR& header) override;

    // Asked before a node expands, by the user or by the program; false keeps it closed.
    virtual bool CanExpand(TreeNode) { return true; }
    virtual void Change(TreeNode node);
    // A node is being deleted; its data is still there.
    virtual void Delete(TreeNode node);

    friend class TreeNode;

private:
    void ExpandNode(TreeNode node);
    void DeleteAllItems();

    int indent_ = 0;  // 0: the system's indent
    HIMAGELIST images_ = nullptr;
    // While nodes are deleted wholesale or expanded by the program, the
    // control's selection and expansion notices are not passed on: the nodes
    // they name may be half gone, or CanExpand has been asked already.
    bool deleting_ = false;
    bool expanding_ = false;
    // The control selects a node of its own choice when it gets the focus
    // without a selection; the selection stays as the user or the program left it.
    bool focusing_ = false;
    bool selecting_ = false;  // the program is selecting
};

}  // namespace platform

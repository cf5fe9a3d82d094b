#pragma once
// TFolderView: a tree of the shell's namespace from the desktop down, folders
// only. A folder is enumerated when its node first expands; every node keeps
// its item's identifier (one item long, relative to its parent folder), so
// that paths come from the shell and a path is found again in the tree by
// comparing identifiers. The order of the nodes is the shell folder's own.

#include "platform/Handle.h"
#include "platform/SmallSet.h"
#include "platform/TreeView.h"

#include <shlobj.h>

#include <cstdint>
#include <string>

// Kinds of drives, as GetDriveType tells them.
enum TDisplayDrive : std::uint8_t { ddRemovable, ddFixed, ddRemote, ddCDRom, ddRamDisk, ddUnknown };
using TDisplayDrives = platform::SmallSet<TDisplayDrive>;

// The kind of a drive root (such as "C:\").
TDisplayDrive DriveKind(const std::string& root);

class TFolderView : public platform::CustomTreeView {
public:
    // Takes the shell's allocator and desktop folder (a failure raises the
    // system-call error) and the system's small-icon list. No nodes yet.
    explicit TFolderView(platform::Component* owner);
    ~TFolderView() override;
    std::string ClassName() const override { return "TFolderView"; }

    // Called once the tree's form has been built: fills the top level.
    void Loaded();

    // The drive kinds shown. A different value rebuilds a loaded tree.
    TDisplayDrives DisplayDrives() const noexcept { return displayDrives_; }
    void SetDisplayDrives(TDisplayDrives drives);

    // Selects the node of the folder, expanding each node on the way. A path
    // the shell cannot parse leaves the tree alone; one that leads through an
    // item the tree does not show clears the selection.
    void SelectPath(const std::string& path);
    // The file-system path of the selected node: a drive root ends with a
    // backslash, a folder does not. Empty without a selection and for a node
    // that has no such path (the computer's node).
    std::string GetSelectedPath();

protected:
    // Fills a node that shows an expand button on its first expansion.
    bool CanExpand(platform::TreeNode node) override;
    // Frees the node's identifier, then lets OnDeletion see the node.
    void Delete(platform::TreeNode node) override;
    void WndProc(platform::Message& message) override;

private:
    void Rebuild();
    // Adds the folder's qualifying items below `parent` (the top level for no node).
    void FillChildren(IShellFolder* folder, platform::TreeNode parent);
    // The folder of a node (the desktop for no node); empty when it cannot be bound.
    platform::ComPtr<IShellFolder> GetNodeFolder(platform::TreeNode node);
    platform::TreeNode FindNodeByItemList(LPCITEMIDLIST list);
    platform::TreeNode FindChildNode(platform::TreeNode node, LPCITEMIDLIST item);

    // Identifier lists, each allocated through the shell's allocator.
    platform::ItemIdListHandle AllocItemList(size_t size) const;
    platform::ItemIdListHandle CopyFirstItem(LPCITEMIDLIST list) const;
    platform::ItemIdListHandle ConcatItemLists(LPCITEMIDLIST a, LPCITEMIDLIST b) const;
    // The absolute list of a node: its ancestors' items and its own.
    platform::ItemIdListHandle NodeItemList(platform::TreeNode node) const;

    platform::ComPtr<IMalloc> ShellMalloc;
    platform::ComPtr<IShellFolder> DesktopFolder;
    TDisplayDrives displayDrives_;
    bool loaded_ = false;
};

// The folder tree on a real window over the shell namespace of the Wine
// prefix: drives mapped for the test, scratch folders on C:.
#include "controls/FolderView.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "tests/support/WinePrefix.h"

#include <windowsx.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using namespace platform;
using testsupport::MappedDrive;
using testsupport::ScratchFolder;

// Watches the COM task allocator, through which the shell and the tree get
// and give back identifier lists: records every block handed out and every
// block given back, in order. Registered once for the whole program, since
// the system keeps a spy until every block it saw has come back.
class AllocatorSpy : public IMallocSpy {
public:
    struct Event {
        bool allocated;  // false: given back
        void* block;
    };

    static AllocatorSpy& Instance() {
        static AllocatorSpy* spy = [] {
            auto* made = new AllocatorSpy;
            if (FAILED(CoRegisterMallocSpy(made))) throw std::runtime_error("cannot watch the allocator");
            return made;
        }();
        return *spy;
    }

    void Start() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        recording_ = true;
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        recording_ = false;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMallocSpy) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
    void* STDMETHODCALLTYPE PostAlloc(void* block) override {
        Record(true, block);
        return block;
    }
    void* STDMETHODCALLTYPE PreFree(void* block, BOOL) override {
        Record(false, block);
        return block;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T size, void** newBlock, BOOL) override {
        Record(false, block);
        *newBlock = block;
        return size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) override {
        Record(true, block);
        return block;
    }
    void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) override { return block; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) override { return block; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
    void Record(bool allocated, void* block) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (recording_ && block) events_.push_back({allocated, block});
    }

    std::mutex mutex_;
    bool recording_ = false;
    std::vector<Event> events_;
};

// How often `block` was given back before it was handed out again (or the
// record ended): 1 for a block freed exactly once.
int TimesFreed(const std::vector<AllocatorSpy::Event>& events, const void* block) {
    int freed = 0;
    for (const AllocatorSpy::Event& event : events) {
        if (event.block != block) continue;
        if (event.allocated && freed > 0) break;
        if (!event.allocated) ++freed;
    }
    return freed;
}

class TreeForm : public Form {
public:
    using Form::Form;
    std::string ClassName() const override { return "TTreeForm"; }
};

std::vector<TreeNode> Children(TreeNode parent) {
    std::vector<TreeNode> children;
    for (TreeNode child = parent.FirstChild(); child; child = child.NextSibling()) children.push_back(child);
    return children;
}

// Every node of the tree, parents before their children.
std::vector<TreeNode> AllNodes(CustomTreeView& tree) {
    std::vector<TreeNode> nodes;
    for (TreeNode top = tree.FirstNode(); top; top = top.NextSibling()) nodes.push_back(top);
    for (size_t at = 0; at < nodes.size(); ++at) {
        std::vector<TreeNode> children = Children(nodes[at]);
        nodes.insert(nodes.end(), children.begin(), children.end());
    }
    return nodes;
}

class FolderViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Initialize();
        form = &Application::Instance().CreateForm<TreeForm>();
        form->SetClientSize(400, 400);
        tree = &MakeTree(TDisplayDrives{ddRemovable, ddFixed, ddRemote});
        form->Show();
    }
    void TearDown() override { Application::Instance().Shutdown(); }

    template <typename Tree = TFolderView>
    Tree& MakeTree(TDisplayDrives drives) {
        Tree& made = form->Create<Tree>();
        made.SetBounds(0, 0, 400, 400);
        made.SetParent(form);
        made.SetDisplayDrives(drives);
        made.Loaded();
        return made;
    }

    TreeForm* form = nullptr;
    TFolderView* tree = nullptr;
};

TEST_F(FolderViewTest, ShowsTheDriveKindsAskedForAndSelectsNothingOnAnother) {
    ScratchFolder removable("TreeRemovable"), cdrom("TreeCdrom");
    MappedDrive r('r', removable.Path(), DRIVE_REMOVABLE);
    MappedDrive s('s', cdrom.Path(), DRIVE_CDROM);
    tree->SetDisplayDrives(TDisplayDrives{ddRemovable, ddFixed, ddRemote});  // rebuilt with the drives mapped

    for (const char* root : {"C:\\", "R:\\"}) {
        tree->SelectPath(root);
        EXPECT_EQ(tree->GetSelectedPath(), root);
    }
    tree->SelectPath("S:\\");
    EXPECT_FALSE(tree->Selected());
    EXPECT_EQ(tree->GetSelectedPath(), "");

    tree->SetDisplayDrives(TDisplayDrives{ddCDRom});
    tree->SelectPath("S:\\");
    EXPECT_EQ(tree->GetSelectedPath(), "S:\\");
    tree->SelectPath("C:\\");
    EXPECT_FALSE(tree->Selected());

    // A drive whose medium is gone shows no children and no error when it first expands.
    tree->SetDisplayDrives(TDisplayDrives{ddRemovable});
    tree->SelectPath("R:\\");
    TreeNode drive = tree->Selected();
    ASSERT_TRUE(drive);
    ASSERT_TRUE(RemoveDirectoryA(removable.Path().c_str()));
    drive.Expand();
    EXPECT_FALSE(drive.FirstChild());
}

TEST_F(FolderViewTest, ListsHiddenFoldersButNeverFilesInTheShellsOrder) {
    ScratchFolder scratch("TreeListing");
    for (const char* name : {"b", "A", "c", "Hidden", "b\\inner"})
        ASSERT_TRUE(CreateDirectoryA((scratch / name).c_str(), nullptr)) << name;
    SetFileAttributesA((scratch / "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
    testsupport::WriteFileBytes(scratch / "file.txt", "x");
    testsupport::WriteFileBytes(scratch / "a file", "x");

    tree->SelectPath(scratch.Path());
    ASSERT_EQ(tree->GetSelectedPath(), scratch.Path());
    TreeNode folder = tree->Selected();
    folder.Expand();
    std::vector<std::string> names;
    for (TreeNode child : Children(folder)) names.push_back(child.Text());
    // The shell's order ignores case, unlike an order by the captions' bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "c", "Hidden"}));
}

TEST_F(FolderViewTest, SelectPathExpandsEveryAncestorAndTheSelectedPathComesBack) {
    ScratchFolder scratch("TreeDeep");
    std::string deep = scratch / "one\\two\\three";
    for (const char* level : {"one", "one\\two", "one\\two\\three"})
        ASSERT_TRUE(CreateDirectoryA((scratch / level).c_str(), nullptr));

    // With or without the folder form's backslash.
    for (const std::string& path : {deep, deep + "\\"}) {
        tree->SelectPath(path);
        EXPECT_EQ(tree->GetSelectedPath(), deep);
        TreeNode node = tree->Selected();
        ASSERT_TRUE(node);
        for (TreeNode parent = node.Parent(); parent; parent = parent.Parent())
            EXPECT_TRUE(parent.Expanded()) << parent.Text();
        EXPECT_EQ(node.Text(), "three");
    }

    // A path the shell cannot parse leaves the tree as it was.
    TreeNode before = tree->Selected();
    tree->SelectPath(scratch / "missing");
    EXPECT_EQ(tree->Selected(), before);
}

TEST_F(FolderViewTest, TheSameDriveKindsKeepTheTreeAndOthersRebuildIt) {
    ScratchFolder scratch("TreeRebuild");
    std::string deep = scratch / "x\\y";
    CreateDirectoryA((scratch / "x").c_str(), nullptr);
    CreateDirectoryA(deep.c_str(), nullptr);
    tree->SelectPath(deep);
    TreeNode selected = tree->Selected();
    ASSERT_TRUE(selected);

    tree->SetDisplayDrives(TDisplayDrives{ddRemovable, ddFixed, ddRemote});
    EXPECT_EQ(tree->Selected(), selected);
    EXPECT_TRUE(selected.Parent().Expanded());
    EXPECT_EQ(tree->GetSelectedPath(), deep);

    tree->SetDisplayDrives(TDisplayDrives{ddRemovable, ddFixed, ddRemote, ddCDRom});
    TreeNode first = tree->FirstNode();
    EXPECT_EQ(tree->Selected(), first);
    EXPECT_TRUE(first.Expanded());
    EXPECT_FALSE(first.Parent());
}

TEST_F(FolderViewTest, EachNodesIdentifierIsFreedOnceBeforeTheDeletionHandlerSeesIt) {
    AllocatorSpy& spy = AllocatorSpy::Instance();
    ScratchFolder scratch("TreeFree");
    CreateDirectoryA((scratch / "sub").c_str(), nullptr);
    // Nodes of every depth: the drives and the folders down to the scratch folder.
    tree->SelectPath(scratch / "sub");

    struct Deleted {
        void* identifier;
        int freedBefore;  // times freed when the handler ran
    };
    std::vector<Deleted> deleted;
    tree->OnDeletion = [&](Component&, TreeNode node) {
        deleted.push_back({node.Data(), TimesFreed(spy.Events(), node.Data())});
    };

    // By a rebuild, then by destroying the tree.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destruction" : "rebuild");
        std::vector<void*> identifiers;
        for (TreeNode node : AllNodes(*tree)) identifiers.push_back(node.Data());
        ASSERT_GT(identifiers.size(), 5u);
        deleted.clear();
        spy.Start();
        if (destroy) form->Free(*tree);
        else tree->SetDisplayDrives(TDisplayDrives{ddFixed});
        spy.Stop();
        std::vector<AllocatorSpy::Event> events = spy.Events();
        for (void* identifier : identifiers) EXPECT_EQ(TimesFreed(events, identifier), 1);
        ASSERT_EQ(deleted.size(), identifiers.size());
        for (const Deleted& node : deleted) EXPECT_EQ(node.freedBefore, 1);
    }
}

// A tree that notes the notices its control sends.
class WatchedFolderView : public TFolderView {
public:
    using TFolderView::TFolderView;
    std::vector<UINT> notices;

protected:
    LRESULT ControlNotify(NMHDR& header) override {
        notices.push_back(header.code);
        return TFolderView::ControlNotify(header);
    }
};

TEST_F(FolderViewTest, ARightPressFiresMouseDownOnlyAndLeavesTheSelection) {
    auto& watched = MakeTree<WatchedFolderView>(TDisplayDrives{ddFixed});
    watched.SelectPath("C:\\");
    TreeNode selected = watched.Selected();
    ASSERT_TRUE(selected);
    TreeNode other = selected.Parent();
    RECT rect{};
    // The message takes the item in the rectangle's place.
    HTREEITEM item = other.ItemId();
    std::memcpy(&rect, &item, sizeof item);
    ASSERT_TRUE(SendMessageA(watched.Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));

    std::vector<MouseButton> presses;
    watched.OnMouseDown = [&](Component&, MouseButton button, ShiftState, int, int) { presses.push_back(button); };
    watched.notices.clear();
    LPARAM point = MAKELPARAM(rect.left + 2, (rect.top + rect.bottom) / 2);
    PostMessageA(watched.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, point);
    PostMessageA(watched.Handle(), WM_RBUTTONUP, 0, point);
    Application::Instance().ProcessMessages();

    EXPECT_EQ(presses, std::vector<MouseButton>{MouseButton::mbRight});
    EXPECT_EQ(watched.Selected(), selected);
    // The control's own right click would have told its parent.
    EXPECT_EQ(std::count(watched.notices.begin(), watched.notices.end(), static_cast<UINT>(NM_RCLICK)), 0);
}

}  // namespace

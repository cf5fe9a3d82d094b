// The shared member loop against a destination that fails at each step: the
// error names the member, and a file that was begun is discarded, never left
// half written.

#include "tests/lha/Craft.h"

#include "lha/Extraction.h"

#include <gtest/gtest.h>

namespace {

// Archive bytes that can be read again from the start.
class ArchiveBytes : public lha::RewindableReader {
public:
    explicit ArchiveBytes(craft::Bytes bytes) : bytes_(std::move(bytes)) {}
    size_t Read(uint8_t* buffer, size_t size) override { return reader_.Read(buffer, size); }
    uint64_t Skip(uint64_t count) override { return reader_.Skip(count); }
    void Rewind() override { reader_ = lha::MemoryReader(bytes_); }

private:
    craft::Bytes bytes_;
    lha::MemoryReader reader_{bytes_};
};

enum class Step { Create, Write, Finish };

// Writes nowhere; fails at `failing` for the file named `victim`, and logs
// what the loop asked of it.
class FailingDestination : public lha::Destination {
public:
    FailingDestination(Step failing, std::string victim) : failing_(failing), victim_(std::move(victim)) {}

    void MakeFolder(const std::vector<std::string>&) override {}
    std::unique_ptr<lha::MemberFile> CreateFile(const std::vector<std::string>& steps) override {
        Fail(Step::Create, steps.back());
        log.push_back("create " + steps.back());
        return std::make_unique<File>(*this, steps.back());
    }

    std::vector<std::string> log;

private:
    class File : public lha::MemberFile {
    public:
        File(FailingDestination& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
        void Write(const uint8_t*, size_t) override { owner_.Fail(Step::Write, name_); }
        void Finish(const lha::MemberTime&) override {
            owner_.Fail(Step::Finish, name_);
            owner_.log.push_back("finish " + name_);
        }
        void Discard() noexcept override { owner_.log.push_back("discard " + name_); }

    private:
        FailingDestination& owner_;
        std::string name_;
    };

    void Fail(Step step, const std::string& name) {
        if (step == failing_ && name == victim_) throw lha::Error(lha::ErrorKind::Write, "disk full");
    }

    Step failing_;
    std::string victim_;
};

TEST(Extraction, AFailingDestinationNamesTheMemberAndDiscardsItsFile) {
    struct Case {
        Step failing;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {Step::Create, {"create a.txt", "finish a.txt"}},
        {Step::Write, {"create a.txt", "finish a.txt", "create b.txt", "discard b.txt"}},
        {Step::Finish, {"create a.txt", "finish a.txt", "create b.txt", "discard b.txt"}},
    };
    for (const Case& c : cases) {
        ArchiveBytes archive(craft::Archive({craft::Level0(craft::Stored("a.txt", "first")),
                                             craft::Level0(craft::Stored("dir\\b.txt", "second")),
                                             craft::Level0(craft::Stored("c.txt", "third"))}));
        lha::Extraction extraction(archive, {});
        FailingDestination destination(c.failing, "b.txt");
        lha::ExtractionListener listener;
        try {
            extraction.ExtractTo(destination, listener);
            ADD_FAILURE() << static_cast<int>(c.failing);
        } catch (const lha::Error& error) {
            EXPECT_EQ(error.Kind(), lha::ErrorKind::Write);
            EXPECT_STREQ(error.what(), "dir/b.txt: disk full");
        }
        EXPECT_EQ(destination.log, c.log) << static_cast<int>(c.failing);
    }
}

}  // namespace

/*
 * Runs extraction and testing in two passes over the archive. The constructor reads every header,
 * counting members with data and planning each name; the first name that fails to plan is kept,
 * not raised. ExtractTo rewinds, raises that kept error before writing anything, then plans each
 * member again, makes its folders and file, and decodes into it. Test rewinds and decodes each
 * member with data into a writer that keeps nothing. Both report decoded bytes to the listener
 * through CountingWriter.
 */
#include "lha/Extraction.h"

namespace lha {

namespace {

// Tells the listener how much is decoded.
class CountingWriter : public ByteWriter {
public:
    CountingWriter(ByteWriter& out, ExtractionListener& listener) : out_(out), listener_(listener) {}
    void Write(const uint8_t* data, size_t size) override {
        out_.Write(data, size);
        // Reported only after the write returns; a listener that raises here stops the extraction.
        listener_.Decoded(size);
    }

private:
    ByteWriter& out_;
    ExtractionListener& listener_;
};

// Folders and links have no data to decode.
bool HasData(const Header& header) { return !header.IsDirectory() && !header.IsLink(); }

}  // namespace

Extraction::Extraction(RewindableReader& archive, const ExtractionOptions& options)
    : archive_(archive), options_(options) {
    ArchiveReader reader(archive_);
    while (auto header = reader.Next()) {
        if (HasData(*header)) {
            ++survey_.files;
            survey_.bytes += header->originalSize;
        }
        // A planning error does not end the survey, so Found still counts every member and Test
        // can still run.
        try {
            PlanMember(*header, options_.isLeadByte, options_.names);
        } catch (const Error& error) {
            // Only the first unsafe name is kept, already carrying the member's shown name.
            if (!survey_.unsafe) survey_.unsafe = error.AboutMember(Shown(*header));
        }
    }
}

void Extraction::ExtractTo(Destination& destination, ExtractionListener& listener) {
    // Raised before MakeFolder, so an archive with an unsafe name leaves the destination
    // untouched.
    if (survey_.unsafe) throw *survey_.unsafe;
    destination.MakeFolder({});
    // The constructor read the archive to its end, so reading starts over.
    archive_.Rewind();
    ArchiveReader reader(archive_, options_.background);
    while (auto header = reader.Next()) {
        const std::string shown = Shown(*header);
        auto named = [&] { return shown; };
        MemberPlan plan;
        NamingMember(named, [&] { plan = PlanMember(*header, options_.isLeadByte, options_.names); });
        if (plan.kind == MemberPlan::Kind::Link) {
            listener.LinkSkipped(shown);
            continue;
        }
        if (plan.rootDropped) listener.RootDropped(shown);
        if (plan.renamed) {
            std::string as;
            // Steps are joined with the front end's separator: {"a","b"} with '\\' gives "a\b".
            for (const std::string& step : plan.steps) as += (as.empty() ? "" : std::string(1, options_.separator)) + step;
            listener.Renamed(shown, as);
        }
        bool isFile = plan.kind == MemberPlan::Kind::File;
        // A file's last step is its own name, so only the steps before it are folders:
        // {"x","y","f"} makes "x", then "x/y". Each prefix is made in order because MakeFolder
        // needs the folder above to exist.
        size_t folders = isFile ? plan.steps.size() - 1 : plan.steps.size();
        for (size_t i = 1; i <= folders; ++i) destination.MakeFolder({plan.steps.begin(), plan.steps.begin() + i});
        if (!isFile) continue;
        std::unique_ptr<MemberFile> file;
        NamingMember(named, [&] { file = destination.CreateFile(plan.steps); });
        // Any failure while decoding or finishing removes the partial file before the error goes
        // on.
        try {
            Decode(reader, shown, *file, listener);
            NamingMember(named, [&] { file->Finish(ChosenTime(*header)); });
        } catch (...) {
            file->Discard();
            throw;
        }
    }
}

void Extraction::Test(ExtractionListener& listener) {
    archive_.Rewind();
    ArchiveReader reader(archive_);
    NullWriter sink;
    while (auto header = reader.Next()) {
        // Folders and links have no data, so they are skipped here.
        if (HasData(*header)) Decode(reader, Shown(*header), sink, listener);
    }
}

std::string Extraction::Shown(const Header& header) const {
    return ShownPath(header.Path(), options_.isLeadByte, options_.separator, header.level < 2);
}

void Extraction::Decode(ArchiveReader& reader, const std::string& shown, ByteWriter& out,
                        ExtractionListener& listener) {
    listener.Starting(shown);
    CountingWriter counted(out, listener);
    // An error from reading or checking this member comes out with its shown name in front.
    NamingMember([&] { return shown; }, [&] { reader.Extract(counted); });
}

}  // namespace lha

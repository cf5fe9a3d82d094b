#pragma once
// The member loop that every front end extracts and tests through: one pass
// reads every header and plans every name, writing nothing; the next decodes.
// The front end gives only its file system (Destination) and what it tells
// the user (ExtractionListener).

#include "lha/Archive.h"
#include "lha/ArchiveWriter.h"
#include "lha/Error.h"
#include "lha/MemberPath.h"
#include "lha/MemberTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lha {

// A file being written by extraction.
class MemberFile : public ByteWriter {
public:
    // Sets the modification time and closes the file. Raises lha::Error (Write).
    virtual void Finish(const MemberTime& time) = 0;
    // Closes and removes the file: it is incomplete or damaged.
    virtual void Discard() noexcept = 0;
};

// Where extraction writes. Paths are safe steps below the destination folder.
class Destination {
public:
    virtual ~Destination() = default;
    // Makes the folder unless it exists; the folder above it exists. With no
    // steps: the destination itself, with every missing level above it.
    virtual void MakeFolder(const std::vector<std::string>& steps) = 0;
    // A new file, or an existing one (also a read-only one) cut to length 0.
    virtual std::unique_ptr<MemberFile> CreateFile(const std::vector<std::string>& steps) = 0;
};

// What extraction tells as it goes. Member paths are shown as ShownPath gives
// them with the front end's separator.
class ExtractionListener {
public:
    virtual ~ExtractionListener() = default;
    // A member's data is about to be decoded.
    virtual void Starting(const std::string&) {}
    // `bytes` more of the members' data are decoded. May raise to stop. With
    // ExtractionOptions::background, called on the second thread.
    virtual void Decoded(uint64_t) {}
    // A symbolic link that is not created.
    virtual void LinkSkipped(const std::string&) {}
    // A path that began with a separator or a volume, extracted below the destination.
    virtual void RootDropped(const std::string&) {}
    // A member whose name the file system cannot hold, extracted as `as` (the
    // path below the destination).
    virtual void Renamed(const std::string& /*member*/, const std::string& /*as*/) {}
};

struct ExtractionOptions {
    LeadByteTest isLeadByte = NoLeadBytes;
    char separator = '/';     // in shown paths
    bool background = false;  // large members checked and written by a second thread
    NameRules names = NameRules::Windows;
};

// What the first pass found.
struct Survey {
    uint64_t files = 0;  // members with data to decode: not folders, not links
    uint64_t bytes = 0;  // their original size
    std::optional<Error> unsafe;  // the first name that stays unsafe, naming the member
};

class Extraction {
public:
    // Reads every header and plans every name. Raises lha::Error for an
    // archive that cannot be read to its end; an unsafe name is kept in the
    // survey, so that testing still goes on.
    Extraction(RewindableReader& archive, const ExtractionOptions& options);

    const Survey& Found() const { return survey_; }

    // Extracts every member. Raises the survey's unsafe-name error before
    // anything is written; after that lha::Error naming the member, or what
    // the destination or the listener raise. A file that fails is discarded.
    void ExtractTo(Destination& destination, ExtractionListener& listener);

    // Decodes every member with data and checks its CRC, writing nothing.
    void Test(ExtractionListener& listener);

    std::string Shown(const Header& header) const;

private:
    // Decodes the current member, shown as `shown`, into `out`; an error names it.
    void Decode(ArchiveReader& reader, const std::string& shown, ByteWriter& out, ExtractionListener& listener);

    RewindableReader& archive_;
    ExtractionOptions options_;
    Survey survey_;
};

}  // namespace lha

#pragma once
// Where the model reads the picture and font files a message names. The
// message's file container (the files embedded in a message) implements
// this; without one, files are read from disk.
#include <memory>
#include <string>

#include "base/stream.h"

class TFileSource {
public:
    virtual ~TFileSource() = default;
    // A memory stream with the file's bytes, or nullptr when the file is
    // neither in the source nor on disk.
    virtual std::unique_ptr<TMemoryStream> GetStream(const std::string& path) = 0;
    // Gives back a stream obtained from GetStream.
    virtual void FreeStream(std::unique_ptr<TMemoryStream> stream) { stream.reset(); }
};

// Reads files from disk; a stored name's '\' separators and letter case
// are resolved as the file utilities do.
class TDiskFileSource : public TFileSource {
public:
    std::unique_ptr<TMemoryStream> GetStream(const std::string& path) override;
};

// The source the model reads through: the one set with SetFileSource, or a
// disk source when none is set.
TFileSource& CurrentFileSource();
// Sets the current source (not owned); nullptr returns to the disk.
void SetFileSource(TFileSource* source);

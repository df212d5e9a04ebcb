#pragma once
// Exception classes of the PC programs. Stream and format errors are thrown
// and caught where a whole operation can be reported to the operator.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Any failure of a stream operation.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// Reading past the end of a stream, or a read the device refused.
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A write that could not store all of its bytes.
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A file that could not be opened or created.
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A text that is not a number, a date or a value of the expected kind.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

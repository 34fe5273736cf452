#pragma once
#include <stdexcept>
#include <string>

// Errors are exceptions throughout the program: core and platform code throws
// one that names the file and the cause, and only the forms' error guard shows
// it to the user.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file could not be written; carries the errno of the refusal so callers can
// word their own message around it.
class EWriteError : public Exception {
public:
    EWriteError(const std::string& message, int error) : Exception(message), FError(error) {}
    int Error() const { return FError; }

private:
    int FError;
};

// A file that exists but cannot be shown as a picture: unknown extension,
// damaged or truncated beyond repair, or too large to decode safely. The
// message reads "Cannot load <path>: <cause>".
class EInvalidGraphic : public Exception {
public:
    EInvalidGraphic(const std::string& path, const std::string& cause)
        : Exception("Cannot load " + path + ": " + cause), FCause(cause)
    {
    }
    const std::string& Cause() const { return FCause; }

private:
    std::string FCause;
};

// The client's one small family of exceptions. The frame loop catches them at each callback, logs them and goes on;
// bad data may raise them, never read out of bounds.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handle, pointer or name that no longer (or never did) name a live object.
class MissingObject : public Error {
 public:
  using Error::Error;
};

// A key added twice to a map that refuses duplicates.
class DuplicateKey : public Error {
 public:
  using Error::Error;
};

// A key looked up in a map that does not hold it.
class MissingKey : public Error {
 public:
  using Error::Error;
};

// An index or a read past the end of a sequence or a buffer.
class IndexError : public Error {
 public:
  using Error::Error;
};

// Text or bytes that do not have the expected form.
class FormatError : public Error {
 public:
  using Error::Error;
};

// A collection changed while it was being walked.
class ChangedWhileWalked : public Error {
 public:
  using Error::Error;
};

class NotImplemented : public Error {
 public:
  using Error::Error;
};

// A task or request ended before it finished, because its owner went away or it was stopped.
class Cancelled : public Error {
 public:
  using Error::Error;
};

// A web request that failed: no answer, a transport failure or an HTTP error status.
class WebRequestError : public Error {
 public:
  WebRequestError(const std::string& what, int status = 0) : Error(what), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

}  // namespace platform

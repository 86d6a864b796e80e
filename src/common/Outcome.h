#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <variant>

// What went wrong in the core's work, told so that every edge can act on it:
// the GUI shows `text` (the German message as the user sees it) with its
// caption, the command line maps `kind` to its exit code, tests compare both.
// The core builds the text once; callers never rebuild it.
struct Failure
{
    enum class Kind {
        Missing,     // the file or folder is not there
        Unreadable,  // there, but cannot be opened or read
        Malformed,   // read, but not what it must be (size, header, content)
        NotWritable, // the target cannot be created or written
        NoSpace,     // the volume is full, or below its reserve
        NoCard,      // the card or its drive is gone
        Exists,      // a target exists and replacing it was not allowed
        Refused,     // an input value or a choice is not acceptable
        Cancelled,   // the user (or a decision passed in) said no
        Unreachable, // a server that refuses, does not answer or was lost
    };

    Kind kind = Kind::Malformed;
    QString path;    // the file or folder concerned, when there is one
    QString text;    // the German message
    QString caption; // the message box caption; empty for the program's own
    // The failure this one follows from, told before it: a reader's own
    // message before the message of the work the reading was for.
    std::shared_ptr<const Failure> cause;

    static Failure make(Kind kind, QString path, QString text, QString caption = QString())
    {
        return Failure{kind, std::move(path), std::move(text), std::move(caption), nullptr};
    }
    // This failure, told after `earlier`.
    Failure after(Failure earlier) &&
    {
        cause = std::make_shared<const Failure>(std::move(earlier));
        return std::move(*this);
    }
};

// A value or the failure that kept it from being made.
template <typename T>
class Outcome
{
public:
    Outcome(T value) : m_state(std::move(value)) {}
    Outcome(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<T>(m_state); }
    const T &value() const & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    const Failure &failure() const { return std::get<Failure>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

// Work that yields nothing but may fail.
struct Done
{
};
using Status = Outcome<Done>;

inline Status success()
{
    return Done{};
}

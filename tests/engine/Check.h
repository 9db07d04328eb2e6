#pragma once
// A tiny test harness without dependencies, so the same tests build natively and with the
// Windows cross compiler. Every check counts; a failed one prints where and what.

#include <cstdio>
#include <sstream>
#include <string>

namespace check {

inline int passed = 0;
inline int failed = 0;
inline int skipped = 0;
inline std::string context; // the case being run, printed with each failure

inline void report(bool ok, const char* file, int line, const std::string& what) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    std::printf("FAIL %s:%d: %s%s%s\n", file, line, context.empty() ? "" : "[", context.c_str(),
                context.empty() ? "" : "] ");
    std::printf("     %s\n", what.c_str());
    std::fflush(stdout);
}

template <typename T> std::string show(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline std::string show(const std::string& value) {
    return "\"" + value + "\"";
}
inline std::string show(const char* value) {
    return show(std::string(value));
}
inline std::string show(bool value) {
    return value ? "true" : "false";
}

// A case that this platform cannot express: said aloud, never passed silently.
inline void skip(const std::string& what, const std::string& reason) {
    ++skipped;
    std::printf("SKIP %s: %s\n", what.c_str(), reason.c_str());
    std::fflush(stdout);
}

inline int finish() {
    std::printf("%d passed, %d failed", passed, failed);
    if (skipped)
        std::printf(" (%d skipped)", skipped);
    std::printf("\n");
    return failed == 0 ? 0 : 1;
}

} // namespace check

#define CHECK(cond) ::check::report(static_cast<bool>(cond), __FILE__, __LINE__, #cond)
#define CHECK_EQ(actual, expected)                                                                           \
    do {                                                                                                     \
        const auto& check_a_ = (actual);                                                                     \
        const auto& check_e_ = (expected);                                                                   \
        ::check::report(check_a_ == check_e_, __FILE__, __LINE__,                                            \
                        std::string(#actual " == " #expected ": got ") + ::check::show(check_a_) +           \
                            ", expected " + ::check::show(check_e_));                                        \
    } while (false)

#ifndef FUZZINIT_H
#define FUZZINIT_H

// The toolkit started once for the targets that use its streams, with a
// failed toolkit assertion made a finding.

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz
{
inline void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg)
{
    std::fprintf(stderr, "assertion failed: %s:%d %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
                 static_cast<const char*>(msg.utf8_str()));
    std::abort();
}

inline void StartToolkit()
{
    static wxInitializer initializer;
    wxSetAssertHandler(&AbortOnAssert);
}
}

#endif // FUZZINIT_H

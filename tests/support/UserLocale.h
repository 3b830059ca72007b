#pragma once
// The user's locale in tests: environment variables set for a scope, and a German locale (comma as
// the decimal separator) compiled into a private folder, so that no installed locale is needed.

#include <optional>
#include <string>

namespace glyphtrace {

// Sets an environment variable for the scope, restoring the old value after.
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const std::string& value);
    ~TScopedEnvironment();
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The folder that holds "de_DE.UTF-8" for LOCPATH, built once per test program and removed at its
// end; none when localedef cannot build it.
const std::optional<std::string>& GermanLocaleFolder();
// Why the German locale could not be built; empty when it was.
const std::string& GermanLocaleFailure();

} // namespace glyphtrace

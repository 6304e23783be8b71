// An environment variable set or removed for one scope, for tests of code that reads the environment.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quorvex {

// value nullptr removes the variable; with keepExisting an existing value is left as it is.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* variable, const char* value, bool keepExisting = false) : name(variable)
    {
        if (const char* current = std::getenv(variable))
            old = current;
        if (value == nullptr)
            unsetenv(variable);
        else
            setenv(variable, value, keepExisting ? 0 : 1);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

} // namespace quorvex

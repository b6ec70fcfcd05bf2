/*
 * Remembers whether the variable existed, so that one once unset is unset again, not left empty.
 */
#include "tests/support/scoped_env.h"

#include <stdlib.h>

namespace zo::test {

// Only the pointer to name is kept: its text must outlive the object.
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_);
}

}  // namespace zo::test

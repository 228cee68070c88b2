/*
 * Uses the one label as a subdomain under https and as the scheme itself otherwise.
 */
#include "shell/seam/local_origin.hpp"

namespace corvane {

LocalOrigin httpsLocalOrigin() { return {"https", std::string(kLocalHostLabel) + ".localhost"}; }

LocalOrigin customSchemeLocalOrigin() { return {std::string(kLocalHostLabel), "localhost"}; }

}  // namespace corvane

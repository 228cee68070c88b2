#include "opener_module.hpp"

namespace corvane {

Module openerModule() { return Module{"opener", std::nullopt, {}}; }

}  // namespace corvane

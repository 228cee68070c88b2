#pragma once

#include "shell/module.hpp"

namespace corvane {

// The URL opener: the first module the program registers, under the name "opener".
Module openerModule();

}  // namespace corvane

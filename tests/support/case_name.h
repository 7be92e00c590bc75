// Names each case of a table-driven test by the case's own name field, so that test lists show words.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.name);
}

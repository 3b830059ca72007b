#pragma once
// The per-family test tables, each beside its tests. Together they must name
// every family of GlyphtraceFamilies.def exactly once (FamilyTablesTest.cpp).

#include <string_view>
#include <vector>

std::vector<std::string_view> PortableTableFamilies();
std::vector<std::string_view> ScalarTableFamilies();
std::vector<std::string_view> Block8TableFamilies();
std::vector<std::string_view> Block16TableFamilies();

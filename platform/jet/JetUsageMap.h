#pragma once

#include <cstdint>
#include <vector>

class TJetPageFile;

//! The record that tells readers which pages belong to a table, an index or a long value column.
//! Small sets of pages fit in the record itself (a start page and a 64-byte bitmap); larger ones
//! go to bitmap pages of their own that the record lists. Those pages are written here.
std::vector<uint8_t> BuildUsageMap(TJetPageFile &file, std::vector<uint32_t> pages);

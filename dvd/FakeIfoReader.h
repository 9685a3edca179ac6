// The IFO reader the listing tests make up discs with: the table reader under its test names.
#pragma once

#include "dvd/TableIfoReader.h"

namespace dvd {

using FakeChain = TableChain;
using FakeIfoFile = IfoTable;
using FakeIfoReader = TableIfoReader;

} // namespace dvd

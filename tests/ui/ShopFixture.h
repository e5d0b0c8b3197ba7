#pragma once

#include "UiPartsFixture.h"
#include "support/ScopedDataFolder.h"

namespace KelvoTest {

// A UI test with the message hub and a fresh data folder. The runtime shuts down before the
// folder goes, so saves made on the way out land in it.
class ShopTest : public UiPartsTest {
protected:
    ~ShopTest() override { runtime.Shutdown(); }
    ScopedDataFolder data;
};

} // namespace KelvoTest

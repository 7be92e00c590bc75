// The platform contract's tests over a real layer: what each implementation tells them, and the display they share.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Whether a GL renderer's name is the system's own software rasteriser, as PlatIsGenericRenderer reports it.
bool IsGenericRendererName(const std::string& renderer);
// A library that the system always has, under the name the game would probe for it.
extern const char* const SYSTEM_LIBRARY;

// The game's display, set up once per process on the implementation's layer as the entry starts it (640 x 480, shown
// normally); every test fails at once when that failed. Implementation-specific suites derive their fixture from it.
class LayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
};

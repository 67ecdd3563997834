#include "ui/TitleBar.h"

#include <gtest/gtest.h>

// The window manager is told what the window offers, not only what it looks like: with the
// functions left out of the hints a window manager offers every function, a close box too.
TEST(TitleBar, HintsAllowMovingOnlyAndShowTitleAndBorder)
{
    const MotifWmHints h = titleWithoutButtonsHints();
    EXPECT_TRUE(h.flags & MotifWmHints::FunctionsFlag);
    EXPECT_TRUE(h.flags & MotifWmHints::DecorationsFlag);
    EXPECT_EQ(h.functions, MotifWmHints::FuncMove);
    EXPECT_EQ(h.decorations, MotifWmHints::DecorBorder | MotifWmHints::DecorTitle);
}

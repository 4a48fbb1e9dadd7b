/*
 * Presses and then releases the left button on the Yes of a message box, settling the session
 * after each event so that the printed result count shows which of the two closes the box.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "support/modal_host.h"
using namespace tavro_test;
TEST(ZZDebug, Click)
{
    ProgramSession session;
    StartModalHost(session, [](HWND main) { return (INT_PTR)MessageBoxW(main, u"Q?", u"Tavro", MB_YESNOCANCEL); });
    auto p = FindOnScreen(session, "Yes");
    printf("%s\nat %ld,%ld\n", session.screenText().c_str(), p->x, p->y);
    session.push(platform::MouseEvent{platform::MouseAction::Press, platform::MouseButton::Left, (int)p->x, (int)p->y, 0});
    session.settle();
    printf("after press results=%zu log=%zu\n%s", Host().results.size(), Host().mainLog.size(), session.screenText().c_str());
    session.push(platform::MouseEvent{platform::MouseAction::Release, platform::MouseButton::Left, (int)p->x, (int)p->y, 0});
    session.settle();
    // Prints -1 as the result while the box has not yet returned.
    printf("after release results=%zu %d\n", Host().results.size(), Host().results.empty() ? -1 : (int)Host().results[0]);
}

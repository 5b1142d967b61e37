/*
 * Runs the read menu command, or with TOGGLE set switches the configuration commands off and on,
 * twenty times a round for five rounds, printing heap use per round.
 */
#include "GuiTest.h"
#include <cstdio>
class ZzProbe : public gui::MainWindowTest {};
TEST_F(ZzProbe, P)
{
    CreateFrame();
    if (getenv("NOICON")) frame->SetIcons(wxIconBundle());
    for (int r = 0; r < 5; ++r) {
      for (int i = 0; i < 20; ++i) {
        if (getenv("TOGGLE")) { frame->EnableConfigurationCommands(false); gui::Pump(); frame->EnableConfigurationCommands(true); gui::Pump(); }
        else ASSERT_TRUE(Run(wx7386UtilityFrame::ID_MENU_READ));
      }
      clock.ClearLog(); gui::Pump();
      printf("round %d heap %ld\n", r, gui::HeapInUseKb());
    }
}

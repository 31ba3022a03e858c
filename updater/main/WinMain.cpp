// KytUpdater.exe: the window host, the main control and the message loop.
#include <windows.h>

#include "shared/Debug.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinInetHttp.h"
#include "updater/win/LoadUpdaterSettings.h"
#include "updater/win/MiniPlaza.h"
#include "updater/win/ShellLobbyStarter.h"
#include "updater/win/WinUpdateFileSystem.h"
#include "updater/win/WindowHost.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  try {
    rk::win::InstallModuleLog();
    rk::updater::WindowHost host;
    if (!host.Create(instance)) return 1;  // no window: nothing to show, nothing to update
    const rk::updater::UpdaterSettings settings = rk::updater::LoadUpdaterSettings();
    rk::WinInetHttpClient http("KytUpdate");
    rk::updater::WinUpdateFileSystem files(settings.installFolder);
    rk::updater::ShellLobbyStarter lobby;
    // Remains 1 when the control cannot be created; otherwise the message loop supplies the exit
    // code.
    int code = 1;
    {
      // The inner block ends the control's life before host.Destroy() takes down the window it was
      // created in. The settings, client, file system and starter are declared earlier and so
      // outlive it.
      MiniPlaza plaza(settings, http, files, lobby);
      if (plaza.Create(&host, {0, 0})) code = rk::updater::RunMessageLoop();
    }
    host.Destroy();
    return code;
  } catch (...) {
    // Nothing may be thrown out of WinMain, as that would terminate the process without this log
    // line.
    rk::WriteLog("KytUpdater: exception, ending");
    return 1;
  }
}

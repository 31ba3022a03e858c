/*
 * Starts the client and holds what its windows share. RunClient creates the services and
 * catalogues as locals, hands their addresses to the hall, the login form and each room, and then
 * runs the message loop. Those windows keep plain pointers, so the locals must outlive them. Rooms
 * are made later through the CreateRoom callback, which reads the state of that moment.
 */
#include "client/win/RunClient.h"

#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <objbase.h>
#include <shellapi.h>

#include <memory>

#include "client/MaskOffSet.h"
#include "client/UserFont.h"
#include "client/UserStore.h"
#include "client/win/ArtPack.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/DownloadForm.h"
#include "client/win/HallForm.h"
#include "client/win/HallLoginHost.h"
#include "client/win/HallPlatform.h"
#include "client/win/LoginForm.h"
#include "client/win/RoomForm.h"
#include "client/win/SimpleGiftForm.h"
#include "shared/ClientEngineInf.h"
#include "shared/ConstUtils.h"
#include "shared/Debug.h"
#include "shared/win/OleScope.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinInetHttp.h"
#include "ui/win/Application.h"

namespace rk {

namespace {

// The engine library works with the program's application object while the program runs. The
// library is bound by full path from the program folder, like every engine the rooms make.
class EngineApplication {
 public:
  // The folder and the file name are simply joined, so programDir must end with a separator. A
  // missing library or export is logged and the program goes on.
  EngineApplication(const std::string& programDir, void* app) {
    module_ = LoadLibraryW(ui::Wide(programDir + "RoomEngine.dll").c_str());
    if (module_)
      set_ = reinterpret_cast<SetApplicationFn>(reinterpret_cast<void*>(GetProcAddress(module_, "SetApplication")));
    if (set_)
      set_(app);
    else
      WriteLog("RoomEngine.dll or its SetApplication is missing");
  }
  ~EngineApplication() {
    // The engine library is told to let go of the application object before it is unloaded, since
    // its function cannot be called afterwards.
    if (set_) set_(nullptr);
    if (module_) FreeLibrary(module_);
  }

 private:
  HMODULE module_ = nullptr;
  SetApplicationFn set_ = nullptr;
};

}  // namespace

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> out;
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) return out;
  // Entry 0 is the program itself and is skipped.
  for (int i = 1; i < count; ++i) out.push_back(ui::Narrow(list[i]));
  // CommandLineToArgvW returns the list and its strings as one block, so a single LocalFree
  // releases it.
  LocalFree(list);
  return out;
}

int RunClient(const ClientEnv& env) {
  win::DebugConsole console;  // only when Debug.txt is beside the program
  const std::string programDir = env.programDir.empty() ? TgArtPack::ProgramFolder() : env.programDir;
  win::OleScope ole;  // for as long as the program runs
  ui::Application app;
  // Declared after app and therefore destroyed before it, so the engine library gives up the
  // pointer while the object still exists.
  EngineApplication engineApp(programDir, &app);

  // The program-wide objects, in the order the windows need them.
  auto art = std::make_unique<TgArtPack>(programDir);
  TMaskOffSet mask;
  win::Win32FileSystem files;
  win::Win32Directories dirs;
  win::DpapiProtector protector;
  win::Win32Clock clock;
  WinInetHttpClient http;
  UserStore users(programDir, files, dirs, protector);
  UserFonts fonts(users);
  TClientEngineHelper engines;

  HallEnv hallEnv;
  hallEnv.programDir = programDir;
  hallEnv.http = &http;
  hallEnv.gifts = &art->gifts;
  hallEnv.worldGifts = &art->worldGifts;
  hallEnv.faces = &art->FaceList;
  hallEnv.emotions = &art->emotions;
  hallEnv.navigationPictures = &art->imgLstNavigation;
  // The picture is loaded into hallEnv before the hall is constructed from it.
  art->resDll->OpenResource("loginhint", "JPG", hallEnv.loginHintPicture);
  auto* hall = new TfrmHall(hallEnv);

  const std::wstring library = ui::Wide(programDir + TgArtPack::kLibraryName);
  // Captured by reference below, because the callback is set before the login form exists. A room
  // created without one gets an empty account.
  TfrmLogin* loggedIn = nullptr;  // the login form, once made (the capture folder is its account)
  // Captures the locals by reference, so it may run only while RunClient is still on the stack.
  hall->CreateRoom = [&, library](TfrmHall& owner) -> THallRoomWindow* {
    owner.WaitCatalogues();  // the catalogues are complete before a room reads them
    RoomEnv roomEnv;
    roomEnv.programDir = programDir;
    roomEnv.templateLibrary = library;
    roomEnv.engines = &engines;
    roomEnv.clock = &clock;
    roomEnv.files = &files;
    roomEnv.mask = &mask;
    roomEnv.dirty = &art->dirtyWords;
    roomEnv.gifts = &art->gifts;
    roomEnv.worldGifts = &art->worldGifts;
    roomEnv.colorWords = &art->colorWords;
    roomEnv.seals = &art->seals;
    roomEnv.userOrder = &art->imgLstUserOrder;
    roomEnv.sealBitmaps = &art->imgSeal;
    roomEnv.sealPngs = &art->PngSeal;
    roomEnv.faces = &art->FaceList;
    roomEnv.fonts = &fonts;
    roomEnv.emotionPicker = owner.emotionPicker();
    roomEnv.art = art->resDll.get();
    roomEnv.loginText = loggedIn ? loggedIn->loggedInAccount() : std::string();
    art->resDll->OpenResource("icoinfos", "GIF", roomEnv.iconLegend);
    // Without a login view the selector keeps the default of RoomEnv.
    if (const hall::HallLoginView* login = owner.login()) roomEnv.lineSelector = login->preferredPort;
    auto* room = new TfrmRoom(owner, roomEnv);
    // A room whose window could not be created is freed here, and the null result tells the hall
    // that there is none.
    if (!room->created()) {
      ui::Form::Free(room);
      return nullptr;
    }
    return room;
  };

  DownloadFormSetup update;
  update.programDir = programDir;
  art->resDll->OpenResource("gifDownLoad", "GIF", update.animation);
  THallLoginHost loginHost(*hall, update);
  LoginSettings loginSettings;
  loginSettings.programDir = programDir;
  loginSettings.loginBarUrl = GetConst(8);
  loginSettings.registerPattern = GetConst(6);
  loginSettings.findPasswordUrl = GetConst(13);
  loginSettings.netType = static_cast<int>(win::GetNetType());
  loginSettings.maskOff = &mask;
  art->resDll->OpenResource("imageLoginBar", "GIF", loginSettings.bannerPicture);
  auto* login = new TfrmLogin(hall, loginHost, users, fonts, files, http, loginSettings);
  hall->SetLoginForm(login);
  loggedIn = login;
  TfrmSimpleGift::Instance(art->gifts, programDir);  // the one quick gift pop-up

  // Without arguments nothing is shown: the launcher always passes account and password.
  if (env.args.empty()) {
    // app.Run is not reached on this path, so the forms made above are freed by hand while the
    // objects they point to are still alive. The loop relies on Free taking each form off the
    // list.
    WriteLog("started without account and password");
    while (!app.Forms().empty()) ui::Form::Free(app.Forms().back());
    return 0;
  }
  login->StartLogin(env.args);
  // The callback destroys the art pack, and with it the gifts, faces and pictures whose addresses
  // were handed out above, so no window may use them once it has run.
  app.Run(*hall, [&art] { art.reset(); });
  return 0;
}

}  // namespace rk

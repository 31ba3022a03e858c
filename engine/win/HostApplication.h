// The application object that RoomEngine.dll works with: its own until the host hands over its
// object (SetApplication), and its own again once the host takes it back at its end.
#pragma once

namespace rk::win {

// A host's object makes it the library's, remembering the library's own; nullptr puts the library's
// own back. A second host object replaces the first and the library's own is still what comes back.
void SetHostApplication(void* app);
void* CurrentApplication();
// The library's own application object.
void* OwnApplication();

}  // namespace rk::win

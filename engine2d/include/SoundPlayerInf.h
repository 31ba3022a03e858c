// SoundPlayer.dll: players of pushed (dynamic) audio streams. The factory is the DLL's export at
// ordinal 1 (name "CreateSoundPlayer"); a player asks for more data through its callback with
// message SOUNDPLAYER_MSG_NEED_DATA on a thread of its own. No callback runs after Stop returns or
// once the player stopped by itself. Formats: 0 unknown, 1 MP3, 2 OGG Vorbis, 3 WAV (PCM).
#pragma once
#include <windows.h>

enum { SOUNDPLAYER_FMT_UNKNOWN = 0, SOUNDPLAYER_FMT_MP3 = 1, SOUNDPLAYER_FMT_OGG = 2, SOUNDPLAYER_FMT_WAV = 3 };
enum : UINT { SOUNDPLAYER_MSG_NEED_DATA = 0x800000 };

struct SoundPlayerStatus {
  int playing;       // nonzero while playing
  UINT64 played;     // bytes of PCM handed to the output
};

// Called on the player's thread; returns 0.
typedef int(__stdcall* SoundPlayerCallback)(void* player, void* user, UINT msg, UINT_PTR param1, UINT_PTR param2);

class ISoundPlayerLib {
 public:
  // The format of a file by its content.
  virtual int __stdcall GetFileFormat(const char* path) = 0;
  // A buffered dynamic stream with its first block (null and 0 allowed); 1 on success.
  virtual int __stdcall OpenStream(int buffered, int dynamic, const void* data, UINT size, int format) = 0;
  // More data; (null, 0) ends the stream. A block that starts with its format's signature (RIFF, ID3,
  // an Ogg first page) starts the decoder over.
  virtual int __stdcall PushDataToStream(const void* data, UINT size) = 0;
  virtual int __stdcall Play() = 0;
  virtual int __stdcall Stop() = 0;
  // 0..100 for each channel.
  virtual int __stdcall SetPlayerVolume(UINT left, UINT right) = 0;
  virtual void __stdcall GetStatus(SoundPlayerStatus* status) = 0;
  virtual int __stdcall SetCallbackFunc(SoundPlayerCallback callback, UINT mask, void* user) = 0;
  virtual void __stdcall Release() = 0;

 protected:
  ~ISoundPlayerLib() = default;
};

typedef ISoundPlayerLib*(__stdcall* CreateSoundPlayerFn)();

#pragma once
// OpenSSL's libcrypto behind the cipher interface: the reference that the
// build's own cipher (CipherPortable.h) is held to, byte for byte and
// failure for failure.
//
//   const Engine::Cipher& reference = Tests::OpenSsl();
//   Must(reference.Pbkdf2HmacSha1(password, salt, 1000, 32));

#include "platform/os/Cipher.h"

namespace Tests {

const Engine::Cipher& OpenSsl();

}  // namespace Tests

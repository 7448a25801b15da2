#pragma once

#include <string>

// AES-256-CBC payloads: a 16-byte vector followed by the ciphertext of the PKCS#7-padded
// plaintext. Every buffer these functions hand out is malloc'ed; the receiver frees it.

/// Encrypts with the first 32 bytes of key and the first 16 of iv. On success *result holds
/// the vector and the ciphertext (16 + padded length bytes, in a buffer of length + 32) and
/// true is returned. False, with *result null and *resultLength 0, for a null or short key or
/// vector, null data with a non-zero length, a negative length, or a crypto failure.
bool AESEncrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                const unsigned char* iv, int ivLength, unsigned char** result, int* resultLength);
/// The same with the MD5 digest of the plaintext as the vector, so equal plaintexts give
/// equal payloads.
bool AESEncrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                unsigned char** result, int* resultLength);
/// Decrypts a payload with a 32-byte key. Only the last padding byte p is examined: for p in
/// 1..16 the last p bytes are zeroed and cut off. The buffer (length + 16 bytes) is zero-
/// terminated after the result. False, with *result null and *resultLength 0, for null data or
/// key, a key length other than 32, a length of 16 or less or not a multiple of 16, or a
/// padding byte outside 1..16.
bool AESDecrypt(const unsigned char* data, int length, const unsigned char* key, int keyLength,
                unsigned char** result, int* resultLength);
/// Decrypts a payload held in a string with a 32-byte key, in place: on success the string holds
/// the plaintext up to its first zero byte (the padding, zeroed, is never part of it). Refuses,
/// with the string emptied, what AESDecrypt refuses.
bool AESDecryptText(std::string& payload, const unsigned char* key);
/// buffer[i] ^= data[i % dataLength] in place; nothing happens when dataLength is not positive.
void strxor(unsigned char* buffer, int bufferLength, const unsigned char* data, int dataLength);

/// A script file's text: decrypted with the script key when the settings ask for it, and
/// cut at its first zero byte. "" for a file that is missing, malformed or wrongly keyed.
std::string decryptFile(const std::string& path);

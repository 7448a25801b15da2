#pragma once

#include <string>

class AppInformation;

/// The request signature (AppInformation::getSignature): the MD5 of payload and key, or a
/// value computed by a script, as the settings value map steers it.
///
/// Key: "s_k_" when not empty, then the entry named by "_render_type" when not empty. Method:
/// "s_m_", or the entry named by "_render_method" when not empty; 1 selects the digest (32
/// lower-case hex digits of payload + key). Any other method writes the payload to "s_p_",
/// runs "_render_script" (or, when that is empty, the global named by "render_function" with
/// the payload) through the registered script host and returns "signature".
std::string appInformationGetSignature(AppInformation* info, const std::string& payload,
                                       const std::string& key);

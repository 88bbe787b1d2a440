/*
 * Numbers the Android permissions and turns a number back into the permission's name, at compile
 * time or at run time. The enumeration, the count and the name table describe the same list in the
 * same order, and the lookup uses the enumerator's value directly as the table index. A change to
 * one of them therefore has to be made in all three.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The Android permissions the plugin can be asked about; each one's text is "android.permission."
// followed by the member's name (NativeActivity::GetPermissionString).
enum class AndroidPermission : int32_t {
    // Values run from 0 without gaps, since each is an index into the name table; a gap or a swap
    // would pair members with the wrong names.
    ACCESS_COARSE_LOCATION = 0,
    ACCESS_FINE_LOCATION = 1,
    ADD_VOICEMAIL = 2,
    BODY_SENSORS = 3,
    CALL_PHONE = 4,
    CAMERA = 5,
    GET_ACCOUNTS = 6,
    PROCESS_OUTGOING_CALLS = 7,
    READ_CALENDAR = 8,
    READ_CALL_LOG = 9,
    READ_CONTACTS = 10,
    READ_EXTERNAL_STORAGE = 11,
    READ_PHONE_STATE = 12,
    READ_SMS = 13,
    RECEIVE_MMS = 14,
    RECEIVE_SMS = 15,
    RECEIVE_WAP_PUSH = 16,
    RECORD_AUDIO = 17,
    SEND_SMS = 18,
    USE_SIP = 19,
    WRITE_CALENDAR = 20,
    WRITE_CALL_LOG = 21,
    WRITE_CONTACTS = 22,
    WRITE_EXTERNAL_STORAGE = 23,
};

// One more than the last value, 23; it sizes the table and bounds the lookup.
inline constexpr int32_t kAndroidPermissionCount = 24;

// The member's name ("WRITE_EXTERNAL_STORAGE"); "" for a value outside the enumeration.
constexpr std::string_view AndroidPermissionName(AndroidPermission p) {
    // A name too many would not compile, but a name too few would, leaving an empty view in the
    // last slot.
    constexpr std::string_view names[kAndroidPermissionCount] = {"ACCESS_COARSE_LOCATION",
                                                                 "ACCESS_FINE_LOCATION",
                                                                 "ADD_VOICEMAIL",
                                                                 "BODY_SENSORS",
                                                                 "CALL_PHONE",
                                                                 "CAMERA",
                                                                 "GET_ACCOUNTS",
                                                                 "PROCESS_OUTGOING_CALLS",
                                                                 "READ_CALENDAR",
                                                                 "READ_CALL_LOG",
                                                                 "READ_CONTACTS",
                                                                 "READ_EXTERNAL_STORAGE",
                                                                 "READ_PHONE_STATE",
                                                                 "READ_SMS",
                                                                 "RECEIVE_MMS",
                                                                 "RECEIVE_SMS",
                                                                 "RECEIVE_WAP_PUSH",
                                                                 "RECORD_AUDIO",
                                                                 "SEND_SMS",
                                                                 "USE_SIP",
                                                                 "WRITE_CALENDAR",
                                                                 "WRITE_CALL_LOG",
                                                                 "WRITE_CONTACTS",
                                                                 "WRITE_EXTERNAL_STORAGE"};
    // The enumeration has a fixed underlying type, so a cast can bring in any int32_t; hence both
    // bounds are checked. 5 gives "CAMERA", while -1 and 24 give the empty view. The views point
    // at string literals, so the result outlives the call.
    const auto i = static_cast<int32_t>(p);
    return i >= 0 && i < kAndroidPermissionCount ? names[i] : std::string_view();
}

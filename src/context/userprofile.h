// The profile of an ERP user: the row of SSUSRS for one user code, held in one process-wide
// record. Its level decides which level-owned parameters, field settings and authorization
// grants apply to the user.
//
// The level and the credential fields are not columns: each of their characters sits at a fixed
// position of one of the three security texts SData1 to SData3. The positions are the table in
// userprofile.cpp (securityLayout), the only place that knows them:
//
//   field                         characters  where (text: positions, counted from 1)
//   level (two decimal digits)    2           SData1: 23 (tens), SData3: 7 (units)
//   credential digit              1           SData2: 3
//   first key                     10          SData1: 31-40
//   second key                    10          SData2: 41-50
//   two 8-character texts         16          SData3: 21-36 (first half, second half)
//   question and answer           60          SData1: 101-140, then SData2: 121-140
//                                             (the question is the first 40 characters)
//
// A position past the end of its text reads as a blank. Passwords are not kept in these texts:
// a user proves who they are against the salted hash of SSUSRS.ClaveHash (useridentification.h),
// and this system writes the key fields blank.
#pragma once

#include <QString>
#include <array>

namespace tresvia {

struct UserProfile {
    QString userCode;         // at most 20 characters
    QString description;      // at most 50
    QString salespersonCode;  // at most 15
    std::array<QString, 5> userData;  // UsrDta1 to UsrDta5, at most 50 each
    int level = 0;
    // The credential fields the ERP keeps in the security texts; only the level is used here.
    int credentialDigit = 0;
    std::array<QString, 2> keys;          // 10 characters each
    std::array<QString, 2> shortTexts;    // 8 characters each
    QString question;                     // at most 40
    QString answer;                       // at most 20
    std::array<QString, 3> securityTexts;  // SData1 to SData3, at most 255 each
};

// The one process-wide profile, overwritten field by field by each successful load.
UserProfile& userProfile();

// The user taken when a caller passes an empty code; empty unless the owning program sets it.
QString defaultUserCode();
void setDefaultUserCode(const QString& userCode);

// Fills the profile from SSUSRS. An empty code is replaced by the default user code and handed
// back. Without any code, shows "Error en módulo de usuarios." / "Código del usuario no
// especificado." and returns false; a code SSUSRS does not hold returns false silently.
// Database errors reach the caller.
bool LoadUserProfile(QString& userCode);

// Decodes the level and the credential fields from the profile's security texts. The loader
// decodes only users with a description, so a user without one keeps the previous level.
void DecodeSecurityTexts(UserProfile& profile);

// The three security texts of a user of the given level (0 to 99) with blank credentials, as a
// user administration writes them into SData1 to SData3.
std::array<QString, 3> EncodeUserLevel(int level);

}  // namespace tresvia

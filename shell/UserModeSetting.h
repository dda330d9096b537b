#pragma once
// The user mode of the installation, kept in the one row of 用户模式:
// 0 not chosen yet, 1 single user, 2 several users with a login each.

class UserModeSetting {
public:
    static int read();
    // Stores the mode; a table that lost its row gets it back.
    static void store(int mode);
};

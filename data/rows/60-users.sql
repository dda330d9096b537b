-- 用户表: the built-in guest 临时用户, who logs in without a password, is never
-- purged and has no condition file. No password (empty text); no login yet.
INSERT INTO 用户表 (用户名, 密码, 最后登陆时间) VALUES
    ('临时用户', '', NULL);

-- 用户模式: 0 = the user mode has not been chosen yet (first start asks).
INSERT INTO 用户模式 (模式) VALUES
    (0);

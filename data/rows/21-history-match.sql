-- 历史数据过滤: the single row of the history-match settings.
-- In use; window 5 draws; second window value 2008266 (stored, read by no
-- step); a combination sharing 4 or more numbers with a draw of the window
-- is removed.
INSERT INTO 历史数据过滤 (使用状态, 最小值, 最大值, 匹配值) VALUES
    (1, 5, 2008266, 4);

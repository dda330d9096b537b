-- The condition template starts from the working set and differs in two
-- places: its condition values are the factory ones, which set ID 40, and
-- its history-match row is its own.
UPDATE 过滤条件 SET VALUE = 1 WHERE ID = 40;
UPDATE 历史数据过滤 SET 使用状态 = 0, 最小值 = 2007001, 最大值 = 2007030, 匹配值 = 5;

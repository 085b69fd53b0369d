CREATE TABLE Tracking (ID INTEGER PRIMARY KEY AUTOINCREMENT, DateTime TEXT, Amount INTEGER,
                       MeasureType TEXT, Activity TEXT, Intensity TEXT, Comment TEXT);
CREATE INDEX TrackingDateTime ON Tracking(DateTime);
CREATE INDEX TrackingDateTimeNoCase ON Tracking(DateTime COLLATE NOCASE);

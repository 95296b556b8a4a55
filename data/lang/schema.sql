CREATE TABLE ChPO (FName TEXT(255), OName TEXT(255), [Turkce] TEXT(255), [English] TEXT(255), [Arabic] TEXT(255), [Bosnian] TEXT(255), [Macedonian] TEXT(255), [Albanian] TEXT(255), [Spanish] TEXT(255), [Polish] TEXT(255), [Romanian] TEXT(255), [Russian] TEXT(255), [Bahasa Melayu] TEXT(255));
CREATE TABLE ChLS ([Turkce] TEXT(255), [English] TEXT(255), [Arabic] TEXT(255), [Bosnian] TEXT(255), [Macedonian] TEXT(255), [Albanian] TEXT(255), [Spanish] TEXT(255), [Polish] TEXT(255), [Romanian] TEXT(255), [Russian] TEXT(255), [Bahasa Melayu] TEXT(255));
CREATE INDEX ChPOKey ON ChPO (FName, OName);
CREATE INDEX ChLSTurkce ON ChLS (Turkce);

// The object names of the window's controls, by what each control does.
// The names themselves are the documented ones and stay as they are; the
// pages build their controls with these and the window tests find them by
// them, so a documented name still finds its control.
#pragma once

namespace zarlo::ctl {

// The window's frame.
inline constexpr const char* Background = "iMain";
inline constexpr const char* Caption = "Label1";
inline constexpr const char* Help = "btHelp";
inline constexpr const char* Minimize = "btMin";
inline constexpr const char* Close = "btClose";
inline constexpr const char* Pages = "Notebook";

// The pages.
inline constexpr const char* BrowsePage = "pgBrowse";
inline constexpr const char* AddPage = "pgAdd";
inline constexpr const char* AboutPage = "pgAbout";
inline constexpr const char* ConfigPage = "pgConfig";
inline constexpr const char* ExportPage = "pgHtml";

// The Browse page.
inline constexpr const char* BrowseList = "ShowGrid";
inline constexpr const char* Stripes = "iPolosi";
inline constexpr const char* FolderPanels[3] = {"Folder1", "Folder2", "Folder3"};
inline constexpr const char* InfoLine = "lINFO";
inline constexpr const char* SelectRowAbove = "bt11";
inline constexpr const char* SelectRowBelow = "bt12";
inline constexpr const char* FolderUp = "Image1";
inline constexpr const char* PlaySelection = "Image2";
inline constexpr const char* PlayRandom = "Image21";
inline constexpr const char* ShowExportPage = "Image3";
inline constexpr const char* AddFiles = "Image15";
inline constexpr const char* AddFolder = "btAddFolder";
inline constexpr const char* DeleteItem = "bt16";
inline constexpr const char* EditItem = "Image5";
inline constexpr const char* MoveSelected = "Image16";
inline constexpr const char* ToggleQueueView = "btShowQ";
inline constexpr const char* ClearSelection = "btClearSel";
inline constexpr const char* SaveLibrary = "Image7";
inline constexpr const char* LoadLibrary = "Image6";
inline constexpr const char* NewLibrary = "Image10";
inline constexpr const char* ShowConfigPage = "Image8";
inline constexpr const char* ShowAboutPage = "Image9";
// Find as you type: the magnifier and the search line over the info line.
inline constexpr const char* OpenSearch = "btFind";
inline constexpr const char* SearchLine = "eFind";

// The player panel over the Browse page, and the queue's caption.
inline constexpr const char* PlayerPanel = "pnPlayer";
inline constexpr const char* Play = "bp1";
inline constexpr const char* PauseOrResume = "bp2";
inline constexpr const char* Stop = "bp3";
inline constexpr const char* NextSong = "bp4";
inline constexpr const char* PositionSlider = "Slider1";
inline constexpr const char* VolumeSlider = "Slider2";
inline constexpr const char* LeftGauge = "chLeft";
inline constexpr const char* RightGauge = "chRight";
inline constexpr const char* FoldPanel = "btMini";
inline constexpr const char* UnfoldPanel = "btMaxi";
inline constexpr const char* NowPlaying = "lNowPlaying";
inline constexpr const char* QueueCaption = "pnQ";

// The Add page: the edits in the order of the entry's fields, their labels.
inline constexpr const char* EntryFileName = "eFilePath";
inline constexpr const char* EntryTitle = "eTitle";
inline constexpr const char* EntryAuthor = "eAuthor";
inline constexpr const char* EntryInfo = "eAdd";
inline constexpr const char* EntryFolder1 = "eFolder1";
inline constexpr const char* EntryFolder2 = "eFolder2";
inline constexpr const char* EntryFolder3 = "eFolder3";
inline constexpr const char* EntryLabels[8] = {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8"};
inline constexpr const char* CancelEntry = "bt22";
inline constexpr const char* CommitEntry = "bt21";

// The About page.
inline constexpr const char* AboutBack = "Image11";
inline constexpr const char* AboutText = "Memo2";
inline constexpr const char* BannerImages[2] = {"im1", "im2"};

// The Config page: the five options, then the three edits.
inline constexpr const char* UseDesktopPlayer = "op1";
inline constexpr const char* AbsolutePaths = "op2";
inline constexpr const char* ReopenLastLibrary = "op3";
inline constexpr const char* CloseAfterHandOff = "op4";
inline constexpr const char* UseInternalPlayer = "op5";
inline constexpr const char* ArrangeNewSongs = "op6";
// REPLAYGAIN: off, the track's gain, the album's gain.
inline constexpr const char* ReplayGainChoices[3] = {"opReplayGainOff", "opReplayGainTrack", "opReplayGainAlbum"};
inline constexpr const char* OtherPlayerPath = "ope1";
inline constexpr const char* OtherPlayerArguments = "ope2";
// ALTDRIVE: a drive letter on Windows, the alternative music folder elsewhere.
inline constexpr const char* SongDrive = "ope3";
inline constexpr const char* BrowseForOtherPlayer = "folderBT1";
inline constexpr const char* BrowseForMusicFolder = "musicFolderBT";
inline constexpr const char* CancelConfig = "Image12";
inline constexpr const char* ApplyConfig = "Image13";

// The Export page: the rows to save, the kind of file, the file name.
inline constexpr const char* ExportAllSongs = "oph1";
inline constexpr const char* ExportSelectedSongs = "oph2";
inline constexpr const char* ExportQueue = "oph3";
inline constexpr const char* ExportAsPlaylist = "oph4";
inline constexpr const char* ExportAsHtml = "oph5";
inline constexpr const char* ExportFileName = "eName";
inline constexpr const char* BrowseForListFile = "folderBT2";
inline constexpr const char* CancelExport = "Image17";
inline constexpr const char* SaveList = "imOKh";
// The Export page's kinds of playlist beyond PLS, and its path choice.
inline constexpr const char* ExportAsM3u8 = "ophM3u8";
inline constexpr const char* ExportAsXspf = "ophXspf";
inline constexpr const char* ExportRelativePaths = "ophRelative";

// The Config page's WRITETAGS option.
inline constexpr const char* WriteTagsIntoFiles = "opWriteTags";

// The tag page of the current or the selected songs: album, album artist,
// year, track, disc and genre (in TTagField's order), the cover picture.
inline constexpr const char* TagPage = "pgTags";
inline constexpr const char* TagFields[6] = {"etAlbum", "etAlbumArtist", "etYear", "etTrack", "etDisc", "etGenre"};
inline constexpr const char* TagCoverFile = "etCover";
inline constexpr const char* BrowseForCover = "coverBT";
inline constexpr const char* CoverBesideSong = "opCoverBeside";
inline constexpr const char* TagSongCount = "lTagSongs";
inline constexpr const char* CancelTags = "imTagsCancel";
inline constexpr const char* ApplyTags = "imTagsOK";

// The library and the disk: Check library on the Browse page; the music
// folders page reached from the Config page.
inline constexpr const char* CheckLibrary = "checkLibraryBT";
inline constexpr const char* MusicFoldersPage = "MusicFolders";
inline constexpr const char* ShowMusicFolders = "musicFoldersBT";
inline constexpr const char* MusicFolderList = "musicFolderList";
inline constexpr const char* AddMusicFolder = "addMusicFolderBT";
inline constexpr const char* RemoveMusicFolder = "removeMusicFolderBT";
inline constexpr const char* FindMovedSongs = "findMovedSongsBT";
inline constexpr const char* CloseMusicFolders = "closeMusicFoldersBT";

// Covers: the player panel's picture, and the Export page's option that
// writes small pictures beside an HTML page.
inline constexpr const char* PanelCover = "imCover";
inline constexpr const char* ExportCovers = "ophCovers";

// The Config page's line of how many songs remain to measure for even
// loudness.
inline constexpr const char* LoudnessRemaining = "lbLoudnessRemaining";

} // namespace zarlo::ctl

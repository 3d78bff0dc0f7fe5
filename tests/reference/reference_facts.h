// SPDX-License-Identifier: GPL-3.0-or-later
// The facts the manual pages must agree with: id Software's built-in
// functions (numbers and declarations of the stock defs.qc), the
// numbers of the better known engine extensions, and the predefined
// values of defs.qc and of the engine's protocol.
#pragma once

#include <string_view>

namespace reference_facts {

// The tables keep their hand-made columns.
// clang-format off

struct Builtin {
    int number;
    std::string_view name;
    std::string_view declaration; // as written on the pages, blanks normalised
};

inline constexpr Builtin kBuiltins[] = {
    {1, "makevectors", "void(vector ang) makevectors = #1;"},
    {2, "setorigin", "void(entity e, vector o) setorigin = #2;"},
    {3, "setmodel", "void(entity e, string m) setmodel = #3;"},
    {4, "setsize", "void(entity e, vector min, vector max) setsize = #4;"},
    {6, "break", "void() break = #6;"},
    {7, "random", "float() random = #7;"},
    {8, "sound", "void(entity e, float chan, string samp, float vol, float atten) sound = #8;"},
    {9, "normalize", "vector(vector v) normalize = #9;"},
    {10, "error", "void(string e) error = #10;"},
    {11, "objerror", "void(string e) objerror = #11;"},
    {12, "vlen", "float(vector v) vlen = #12;"},
    {13, "vectoyaw", "float(vector v) vectoyaw = #13;"},
    {14, "spawn", "entity() spawn = #14;"},
    {15, "remove", "void(entity e) remove = #15;"},
    {16, "traceline", "void(vector v1, vector v2, float nomonsters, entity forent) traceline = #16;"},
    {17, "checkclient", "entity() checkclient = #17;"},
    {18, "find", "entity(entity start, .string fld, string match) find = #18;"},
    {19, "precache_sound", "string(string s) precache_sound = #19;"},
    {20, "precache_model", "string(string s) precache_model = #20;"},
    {21, "stuffcmd", "void(entity client, string s) stuffcmd = #21;"},
    {22, "findradius", "entity(vector org, float rad) findradius = #22;"},
    {23, "bprint", "void(string s) bprint = #23;"},
    {24, "sprint", "void(entity client, string s) sprint = #24;"},
    {25, "dprint", "void(string s) dprint = #25;"},
    {26, "ftos", "string(float f) ftos = #26;"},
    {27, "vtos", "string(vector v) vtos = #27;"},
    {28, "coredump", "void() coredump = #28;"},
    {29, "traceon", "void() traceon = #29;"},
    {30, "traceoff", "void() traceoff = #30;"},
    {31, "eprint", "void(entity e) eprint = #31;"},
    {32, "walkmove", "float(float yaw, float dist) walkmove = #32;"},
    {34, "droptofloor", "float(float yaw, float dist) droptofloor = #34;"},
    {35, "lightstyle", "void(float style, string value) lightstyle = #35;"},
    {36, "rint", "float(float v) rint = #36;"},
    {37, "floor", "float(float v) floor = #37;"},
    {38, "ceil", "float(float v) ceil = #38;"},
    {40, "checkbottom", "float(entity e) checkbottom = #40;"},
    {41, "pointcontents", "float(vector v) pointcontents = #41;"},
    {43, "fabs", "float(float f) fabs = #43;"},
    {44, "aim", "vector(entity e, float speed) aim = #44;"},
    {45, "cvar", "float(string s) cvar = #45;"},
    {46, "localcmd", "void(string s) localcmd = #46;"},
    {47, "nextent", "entity(entity e) nextent = #47;"},
    {48, "particle", "void(vector o, vector d, float color, float count) particle = #48;"},
    {49, "ChangeYaw", "void() ChangeYaw = #49;"},
    {51, "vectoangles", "vector(vector v) vectoangles = #51;"},
    {52, "WriteByte", "void(float to, float f) WriteByte = #52;"},
    {53, "WriteChar", "void(float to, float f) WriteChar = #53;"},
    {54, "WriteShort", "void(float to, float f) WriteShort = #54;"},
    {55, "WriteLong", "void(float to, float f) WriteLong = #55;"},
    {56, "WriteCoord", "void(float to, float f) WriteCoord = #56;"},
    {57, "WriteAngle", "void(float to, float f) WriteAngle = #57;"},
    {58, "WriteString", "void(float to, string s) WriteString = #58;"},
    {59, "WriteEntity", "void(float to, entity s) WriteEntity = #59;"},
    {67, "movetogoal", "void(float step) movetogoal = #67;"},
    {68, "precache_file", "string(string s) precache_file = #68;"},
    {69, "makestatic", "void(entity e) makestatic = #69;"},
    {70, "changelevel", "void(string s) changelevel = #70;"},
    {72, "cvar_set", "void(string var, string val) cvar_set = #72;"},
    {73, "centerprint", "void(entity client, string s) centerprint = #73;"},
    {74, "ambientsound", "void(vector pos, string samp, float vol, float atten) ambientsound = #74;"},
    {75, "precache_model2", "string(string s) precache_model2 = #75;"},
    {76, "precache_sound2", "string(string s) precache_sound2 = #76;"},
    {77, "precache_file2", "string(string s) precache_file2 = #77;"},
    {78, "setspawnparms", "void(entity e) setspawnparms = #78;"},
    // Numbers of later engines; only their numbers are checked.
    {60, "sin", ""},
    {61, "cos", ""},
    {62, "sqrt", ""},
    {63, "changepitch", ""},
    {64, "tracetoss", ""},
    {65, "etos", ""},
    {81, "stof", ""},
    {99, "checkextension", ""},
};

// Extension built-ins that the extensions page may name besides the ones above.
struct Extension {
    int number;
    std::string_view name;
};

inline constexpr Extension kExtensionBuiltins[] = {
    {90, "tracebox"},    {91, "randomvec"},  {93, "registercvar"}, {94, "min"},
    {95, "max"},         {96, "bound"},      {97, "pow"},          {98, "findfloat"},
    {110, "fopen"},      {111, "fclose"},    {112, "fgets"},       {113, "fputs"},
    {114, "strlen"},     {115, "strcat"},    {116, "substring"},   {117, "stov"},
    {118, "strzone"},    {119, "strunzone"}, {400, "copyentity"},  {401, "setcolor"},
    {402, "findchain"},  {60, "sin"},        {99, "checkextension"},
};

struct Constant {
    std::string_view name;
    int value;
};

inline constexpr Constant kConstants[] = {
    {"FALSE", 0}, {"TRUE", 1},
    // temporary entities
    {"TE_SPIKE", 0}, {"TE_SUPERSPIKE", 1}, {"TE_GUNSHOT", 2}, {"TE_EXPLOSION", 3},
    {"TE_TAREXPLOSION", 4}, {"TE_LIGHTNING1", 5}, {"TE_LIGHTNING2", 6}, {"TE_WIZSPIKE", 7},
    {"TE_KNIGHTSPIKE", 8}, {"TE_LIGHTNING3", 9}, {"TE_LAVASPLASH", 10}, {"TE_TELEPORT", 11},
    // drawn by the released engine, not named by the stock defs.qc
    {"TE_EXPLOSION2", 12}, {"TE_BEAM", 13},
    // TomazQuake's temporary entities
    {"TE_PLASMA", 16}, {"TE_RAILTRAIL", 17},
    // sound
    {"CHAN_AUTO", 0}, {"CHAN_WEAPON", 1}, {"CHAN_VOICE", 2}, {"CHAN_ITEM", 3}, {"CHAN_BODY", 4},
    {"ATTN_NONE", 0}, {"ATTN_NORM", 1}, {"ATTN_IDLE", 2}, {"ATTN_STATIC", 3},
    // contents
    {"CONTENT_EMPTY", -1}, {"CONTENT_SOLID", -2}, {"CONTENT_WATER", -3},
    {"CONTENT_SLIME", -4}, {"CONTENT_LAVA", -5}, {"CONTENT_SKY", -6},
    // effects
    {"EF_BRIGHTFIELD", 1}, {"EF_MUZZLEFLASH", 2}, {"EF_BRIGHTLIGHT", 4}, {"EF_DIMLIGHT", 8},
    // items
    {"IT_SHOTGUN", 1}, {"IT_SUPER_SHOTGUN", 2}, {"IT_NAILGUN", 4}, {"IT_SUPER_NAILGUN", 8},
    {"IT_GRENADE_LAUNCHER", 16}, {"IT_ROCKET_LAUNCHER", 32}, {"IT_LIGHTNING", 64},
    {"IT_EXTRA_WEAPON", 128}, {"IT_SHELLS", 256}, {"IT_NAILS", 512}, {"IT_ROCKETS", 1024},
    {"IT_CELLS", 2048}, {"IT_AXE", 4096}, {"IT_ARMOR1", 8192}, {"IT_ARMOR2", 16384},
    {"IT_ARMOR3", 32768}, {"IT_SUPERHEALTH", 65536}, {"IT_KEY1", 131072}, {"IT_KEY2", 262144},
    {"IT_INVISIBILITY", 524288}, {"IT_INVULNERABILITY", 1048576}, {"IT_SUIT", 2097152},
    {"IT_QUAD", 4194304},
    // solid and movement kinds
    {"SOLID_NOT", 0}, {"SOLID_TRIGGER", 1}, {"SOLID_BBOX", 2}, {"SOLID_SLIDEBOX", 3},
    {"SOLID_BSP", 4},
    {"MOVETYPE_NONE", 0}, {"MOVETYPE_WALK", 3}, {"MOVETYPE_STEP", 4}, {"MOVETYPE_FLY", 5},
    {"MOVETYPE_TOSS", 6}, {"MOVETYPE_PUSH", 7}, {"MOVETYPE_NOCLIP", 8},
    {"MOVETYPE_FLYMISSILE", 9}, {"MOVETYPE_BOUNCE", 10}, {"MOVETYPE_BOUNCEMISSILE", 11},
    // damage, death
    {"DAMAGE_NO", 0}, {"DAMAGE_YES", 1}, {"DAMAGE_AIM", 2},
    {"DEAD_NO", 0}, {"DEAD_DYING", 1}, {"DEAD_DEAD", 2}, {"DEAD_RESPAWNABLE", 3},
    // spawn flags the engine filters by (its server.h)
    {"SPAWNFLAG_NOT_EASY", 256}, {"SPAWNFLAG_NOT_MEDIUM", 512}, {"SPAWNFLAG_NOT_HARD", 1024},
    {"SPAWNFLAG_NOT_DEATHMATCH", 2048},
    // entity flags
    {"FL_FLY", 1}, {"FL_SWIM", 2}, {"FL_CLIENT", 8}, {"FL_INWATER", 16}, {"FL_MONSTER", 32},
    {"FL_GODMODE", 64}, {"FL_NOTARGET", 128}, {"FL_ITEM", 256}, {"FL_ONGROUND", 512},
    {"FL_PARTIALGROUND", 1024}, {"FL_WATERJUMP", 2048}, {"FL_JUMPRELEASED", 4096},
    // stock game
    {"RANGE_MELEE", 0}, {"RANGE_NEAR", 1}, {"RANGE_MID", 2}, {"RANGE_FAR", 3},
    {"STATE_TOP", 0}, {"STATE_BOTTOM", 1}, {"STATE_UP", 2}, {"STATE_DOWN", 3},
    // message destinations
    {"MSG_BROADCAST", 0}, {"MSG_ONE", 1}, {"MSG_ALL", 2}, {"MSG_INIT", 3},
    // server messages (the engine's protocol.h)
    {"SVC_UPDATESTAT", 3}, {"SVC_SETVIEW", 5}, {"SVC_PRINT", 8}, {"SVC_STUFFTEXT", 9},
    {"SVC_SETANGLE", 10}, {"SVC_LIGHTSTYLE", 12}, {"SVC_UPDATENAME", 13},
    {"SVC_UPDATEFRAGS", 14}, {"SVC_UPDATECOLORS", 17}, {"SVC_DAMAGE", 19},
    {"SVC_TEMPENTITY", 23}, {"SVC_SETPAUSE", 24}, {"SVC_CENTERPRINT", 26},
    {"SVC_KILLEDMONSTER", 27}, {"SVC_FOUNDSECRET", 28}, {"SVC_INTERMISSION", 30},
    {"SVC_FINALE", 31}, {"SVC_CDTRACK", 32}, {"SVC_SELLSCREEN", 33}, {"SVC_CUTSCENE", 34},
    // file modes of FRIK_FILE
    {"FILE_READ", 0}, {"FILE_APPEND", 1}, {"FILE_WRITE", 2},
};

struct VectorConstant {
    std::string_view name;
    std::string_view value; // as written between the quotes
};

inline constexpr VectorConstant kVectorConstants[] = {
    {"VEC_ORIGIN", "0 0 0"},
    {"VEC_HULL_MIN", "-16 -16 -24"},
    {"VEC_HULL_MAX", "16 16 32"},
    {"VEC_HULL2_MIN", "-32 -32 -24"},
    {"VEC_HULL2_MAX", "32 32 64"},
};

// Every group of the predefined-values chapter; the Defs page must define
// every constant of these groups that the table holds.
inline constexpr std::string_view kDefsPageGroups[] = {
    "TE_", "CHAN_", "ATTN_", "CONTENT_", "EF_", "IT_", "SOLID_", "MOVETYPE_", "DAMAGE_",
    "DEAD_", "SPAWNFLAG_", "FL_",
};

// Temporary entities of other engines that the Defs page does not define.
inline constexpr std::string_view kNotOnDefsPage[] = {"TE_PLASMA", "TE_RAILTRAIL",
                                                     "TE_EXPLOSION2", "TE_BEAM"};

// Functions of id's game code (v1.01) that mods call most, with the
// declarations of the stock sources.
struct StockFunction {
    std::string_view name;
    std::string_view declaration; // blanks normalised, ending in ";"
};

inline constexpr StockFunction kStockFunctions[] = {
    {"T_Damage", "void(entity targ, entity inflictor, entity attacker, float damage) T_Damage;"},
    {"T_RadiusDamage", "void(entity inflictor, entity attacker, float damage, entity ignore) T_RadiusDamage;"},
    {"SUB_UseTargets", "void() SUB_UseTargets;"},
    {"SUB_CalcMove", "void(vector tdest, float tspeed, void() func) SUB_CalcMove;"},
    {"InitTrigger", "void() InitTrigger;"},
    {"walkmonster_start", "void() walkmonster_start;"},
    {"visible", "float(entity targ) visible;"},
    {"infront", "float(entity targ) infront;"},
    {"range", "float(entity targ) range;"},
    {"ai_stand", "void() ai_stand;"},
    {"ai_walk", "void(float dist) ai_walk;"},
    {"ai_run", "void(float dist) ai_run;"},
    {"ai_charge", "void(float d) ai_charge;"},
    {"ai_face", "void() ai_face;"},
    {"ai_turn", "void() ai_turn;"},
    {"ai_forward", "void(float dist) ai_forward;"},
    {"ai_back", "void(float dist) ai_back;"},
    {"ai_pain", "void(float dist) ai_pain;"},
    // declared on the page of the stock game's functions
    {"T_Heal", "float(entity e, float healamount, float ignore) T_Heal;"},
    {"SUB_Remove", "void() SUB_Remove;"},
    {"SUB_Null", "void() SUB_Null;"},
    {"W_WeaponFrame", "void() W_WeaponFrame;"},
    {"ImpulseCommands", "void() ImpulseCommands;"},
    {"W_Attack", "void() W_Attack;"},
    {"W_FireAxe", "void() W_FireAxe;"},
    {"W_FireShotgun", "void() W_FireShotgun;"},
    {"W_FireSuperShotgun", "void() W_FireSuperShotgun;"},
    {"W_FireSpikes", "void(float ox) W_FireSpikes;"},
    {"W_FireGrenade", "void() W_FireGrenade;"},
    {"W_FireRocket", "void() W_FireRocket;"},
    {"W_FireLightning", "void() W_FireLightning;"},
    {"FireBullets", "void(float shotcount, vector dir, vector spread) FireBullets;"},
    {"launch_spike", "void(vector org, vector dir) launch_spike;"},
    {"W_SetCurrentAmmo", "void() W_SetCurrentAmmo;"},
    {"W_BestWeapon", "float() W_BestWeapon;"},
    {"W_CheckNoAmmo", "float() W_CheckNoAmmo;"},
    {"CheckRules", "void() CheckRules;"},
    {"NextLevel", "void() NextLevel;"},
    {"respawn", "void() respawn;"},
    {"ThrowGib", "void(string gibname, float dm) ThrowGib;"},
    {"ThrowHead", "void(string gibname, float dm) ThrowHead;"},
};

// QuakeWorld's built-ins that differ from id's NetQuake ones (qw-qc/defs.qc).
inline constexpr Builtin kQuakeWorldBuiltins[] = {
    {23, "bprint", "void(float level, string s) bprint = #23;"},
    {24, "sprint", "void(entity client, float level, string s) sprint = #24;"},
    {79, "logfrag", "void(entity killer, entity killee) logfrag = #79;"},
    {80, "infokey", "string(entity e, string key) infokey = #80;"},
    {81, "stof", "float(string s) stof = #81;"},
    {82, "multicast", "void(vector where, float set) multicast = #82;"},
};

// QuakeWorld's constants that NetQuake's defs.qc lacks or numbers otherwise.
inline constexpr Constant kQuakeWorldConstants[] = {
    {"TE_BLOOD", 12}, {"TE_LIGHTNINGBLOOD", 13}, {"CHAN_NO_PHS_ADD", 8}, {"MSG_MULTICAST", 4},
    {"SVC_MUZZLEFLASH", 39}, {"SVC_SMALLKICK", 34}, {"SVC_BIGKICK", 35}, {"EF_FLAG1", 16},
    {"EF_FLAG2", 32}, {"EF_BLUE", 64}, {"EF_RED", 128}, {"PRINT_LOW", 0}, {"PRINT_MEDIUM", 1},
    {"PRINT_HIGH", 2}, {"PRINT_CHAT", 3}, {"MULTICAST_ALL", 0}, {"MULTICAST_PHS", 1},
    {"MULTICAST_PVS", 2},
};

// The built-ins that the 2021 rerelease's defs.qc binds by name (= #0:name).
inline constexpr std::string_view kRereleaseBuiltins[] = {
    "ex_bprint", "ex_sprint", "ex_centerprint", "ex_finaleFinished", "ex_localsound",
    "ex_draw_point", "ex_draw_line", "ex_draw_arrow", "ex_draw_ray", "ex_draw_circle",
    "ex_draw_bounds", "ex_draw_worldtext", "ex_draw_sphere", "ex_draw_cylinder",
    "ex_bot_movetopoint", "ex_bot_followentity", "ex_CheckPlayerEXFlags", "ex_walkpathtogoal",
};

// The fields of the mission packs that id's engine reads by name when a progs.dat has them.
inline constexpr std::string_view kFieldsTheEngineLooksUp[] = {"items2", "gravity"};

// Console variables of id's engine with their start values (host.c,
// pr_cmds.c, common.c), as the Console page must give them.
struct ConsoleVariable {
    std::string_view name;
    std::string_view value;
};

inline constexpr ConsoleVariable kConsoleVariables[] = {
    {"host_framerate", "0"}, {"host_speeds", "0"},  {"sys_ticrate", "0.05"},
    {"serverprofile", "0"},  {"fraglimit", "0"},    {"timelimit", "0"},
    {"teamplay", "0"},       {"samelevel", "0"},    {"noexit", "0"},
    {"developer", "0"},      {"skill", "1"},        {"deathmatch", "0"},
    {"coop", "0"},           {"pausable", "1"},     {"temp1", "0"},
    {"sv_aim", "0.93"},      {"registered", "0"},
};

// Commands of id's engine that a mod author uses to look at the game.
inline constexpr std::string_view kConsoleCommands[] = {
    "edict", "edicts", "edictcount", "profile", "path",
    "viewmodel", "viewframe", "viewnext", "viewprev",
};

// The program's short help, word for word, blanks at the line ends included.
inline constexpr const char* kMiniHelp[] = {
    "::TARVEN::  Mini help",
    "",
    " TARVEN as a NO-SESION text editor, this concept remove the need for openfile ",
    " save files dialogs and make very easy to work with multiple files.",
    " You click the file you want to change and write text for it. Clicking in other file you can",
    " see a preview... if you dbl click, you change to it, and save the last.",
    "",
    " Tryit.",
};

// clang-format on

} // namespace reference_facts

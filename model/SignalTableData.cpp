// English logic-signal names per family and their Turkish twins. A name's
// position is the signal number a setting stores, so the order is fixed by the
// relays. The Turkish lists were generated once from the English ones (whole
// names first, then the contact-input/output prefixes and the PKP/OP tokens)
// and carry a few names that differ from that rule on purpose (NEVA, NEVAOLD,
// MIRA, TOVK); the DARO_P1/P2 twins are the English lists.
#include "model/SignalTables.h"

namespace model {
namespace {

// Number 0 is NO and 1 is YES, the reverse of the order in which the words are often listed.
// Unlike the other families' lists, this one has no L_OFF/L_ON pair and no relay signals at all,
// so a stored number above 1 has no name here.
const char* const kTovaold[] = {
    "NO", "YES",
};

// Pairs with kTovaold by position: 0 is HAYIR, 1 is EVET. Swapping the two would invert the shown
// meaning of a stored value in Turkish only.
const char* const kTovaoldTr[] = {
    "HAYIR", "EVET",
};

// 60 names, numbers 0 to 59. Numbers 0 to 10 are the control, input and summary signals. From 11
// on, each phase element takes eight places: pickup OR, A, B, C, then operate OR, A, B, C. So 50_1
// starts at 11, 50_2 at 19 and 51 at 27, which makes 51_OP_B 27 + 4 + 2 = 33. The ground elements
// in 35 to 40 have no phases and take two places each, and 37 returns to the group of eight at 41.
const char* const kRuna[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A", "50_1_PKP_B",
    "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C", "50_2_PKP_OR", "50_2_PKP_A",
    "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A", "50_2_OP_B", "50_2_OP_C", "51_PKP_OR",
    "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR", "51_OP_A", "51_OP_B", "51_OP_C", "50N_1_PKP",
    "50N_1_OP", "50N_2_PKP", "50N_2_OP", "51N_PKP", "51N_OP", "37_PKP_OR", "37_PKP_A", "37_PKP_B",
    "37_PKP_C", "37_OP_OR", "37_OP_A", "37_OP_B", "37_OP_C", "49_ALARM", "49_OP", "46_PKP",
    "46_OP", "79_READY", "79_IN_PROG", "79_FAIL", "50BF_OP", "COLD_LD_PKP", "COLD_LD_OP",
    "I2/I1_OP",
};

// Must stay as long as kRuna and in step with it, because one stored number is looked up in either
// language: 54 is 79_IN_PROG there and 79_DEVREDE here. L_OFF, L_ON and 49_ALARM are the same in
// both languages. The cold-load names at 57 and 58 are written with spaces, while the NEVA lists
// use underscores, so compare numbers rather than texts across families.
const char* const kRunaTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "50_1_YAK_OR", "50_1_YAK_A",
    "50_1_YAK_B", "50_1_YAK_C", "50_1_CAL_OR", "50_1_CAL_A", "50_1_CAL_B", "50_1_CAL_C",
    "50_2_YAK_OR", "50_2_YAK_A", "50_2_YAK_B", "50_2_YAK_C", "50_2_CAL_OR", "50_2_CAL_A",
    "50_2_CAL_B", "50_2_CAL_C", "51_YAK_OR", "51_YAK_A", "51_YAK_B", "51_YAK_C", "51_CAL_OR",
    "51_CAL_A", "51_CAL_B", "51_CAL_C", "50N_1_YAK", "50N_1_CAL", "50N_2_YAK", "50N_2_CAL",
    "51N_YAK", "51N_CAL", "37_YAK_OR", "37_YAK_A", "37_YAK_B", "37_YAK_C", "37_CAL_OR", "37_CAL_A",
    "37_CAL_B", "37_CAL_C", "49_ALARM", "49_CAL", "46_YAK", "46_CAL", "79_HAZIR", "79_DEVREDE",
    "79_BASARISIZ", "50BF_CAL", "SOG YUK YAK", "SOG YUK CAL", "I2/I1_CAL",
};

// 60 names with the same first eleven as kRuna, then four groups of eight: 59_1 at 11, 59_2 at 19,
// 27_1 at 27 and 27_2 at 35. Pairs of pickup and operate follow from 43, with 81_1 and 81_2 at 51
// to 54 and 81R_1 and 81R_2 at 55 to 58. PT_FUSE_FAIL closes the list at 59. The other DARO
// variants reuse numbers from this tail for different signals, so a number is only meaningful
// together with its table.
const char* const kDaro[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "59_1_PKP_OR", "59_1_PKP_A", "59_1_PKP_B",
    "59_1_PKP_C", "59_1_OP_OR", "59_1_OP_A", "59_1_OP_B", "59_1_OP_C", "59_2_PKP_OR", "59_2_PKP_A",
    "59_2_PKP_B", "59_2_PKP_C", "59_2_OP_OR", "59_2_OP_A", "59_2_OP_B", "59_2_OP_C", "27_1_PKP_OR",
    "27_1_PKP_A", "27_1_PKP_B", "27_1_PKP_C", "27_1_OP_OR", "27_1_OP_A", "27_1_OP_B", "27_1_OP_C",
    "27_2_PKP_OR", "27_2_PKP_A", "27_2_PKP_B", "27_2_PKP_C", "27_2_OP_OR", "27_2_OP_A",
    "27_2_OP_B", "27_2_OP_C", "59G_1_PKP", "59G_1_OP", "59G_2_PKP", "59G_2_OP", "59G_3_PKP",
    "59G_3_OP", "47_PKP", "47_OP", "81_1_PKP", "81_1_OP", "81_2_PKP", "81_2_OP", "81R_1_PKP",
    "81R_1_OP", "81R_2_PKP", "81R_2_OP", "PT_FUSE_FAIL",
};

// Follows kDaro place by place, 60 names in all. PT_FUSE_FAIL at 59 stays English, as it does in
// kDarooldTr.
const char* const kDaroTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "59_1_YAK_OR", "59_1_YAK_A",
    "59_1_YAK_B", "59_1_YAK_C", "59_1_CAL_OR", "59_1_CAL_A", "59_1_CAL_B", "59_1_CAL_C",
    "59_2_YAK_OR", "59_2_YAK_A", "59_2_YAK_B", "59_2_YAK_C", "59_2_CAL_OR", "59_2_CAL_A",
    "59_2_CAL_B", "59_2_CAL_C", "27_1_YAK_OR", "27_1_YAK_A", "27_1_YAK_B", "27_1_YAK_C",
    "27_1_CAL_OR", "27_1_CAL_A", "27_1_CAL_B", "27_1_CAL_C", "27_2_YAK_OR", "27_2_YAK_A",
    "27_2_YAK_B", "27_2_YAK_C", "27_2_CAL_OR", "27_2_CAL_A", "27_2_CAL_B", "27_2_CAL_C",
    "59G_1_YAK", "59G_1_CAL", "59G_2_YAK", "59G_2_CAL", "59G_3_YAK", "59G_3_CAL", "47_YAK",
    "47_CAL", "81_1_YAK", "81_1_CAL", "81_2_YAK", "81_2_CAL", "81R_1_YAK", "81R_1_CAL",
    "81R_2_YAK", "81R_2_CAL", "PT_FUSE_FAIL",
};

// Equal to kDaro up to 47_OP at 50, then shorter: a single 81 pair at 51 and 52, no 81R, and
// PT_FUSE_FAIL at 53, 54 names in all. A stored 53 therefore means PT_FUSE_FAIL here but 81_2_PKP
// in kDaro, and 54 to 59 have no name here. Moving settings between the two tables by number alone
// would change their meaning.
const char* const kDaroold[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "59_1_PKP_OR", "59_1_PKP_A", "59_1_PKP_B",
    "59_1_PKP_C", "59_1_OP_OR", "59_1_OP_A", "59_1_OP_B", "59_1_OP_C", "59_2_PKP_OR", "59_2_PKP_A",
    "59_2_PKP_B", "59_2_PKP_C", "59_2_OP_OR", "59_2_OP_A", "59_2_OP_B", "59_2_OP_C", "27_1_PKP_OR",
    "27_1_PKP_A", "27_1_PKP_B", "27_1_PKP_C", "27_1_OP_OR", "27_1_OP_A", "27_1_OP_B", "27_1_OP_C",
    "27_2_PKP_OR", "27_2_PKP_A", "27_2_PKP_B", "27_2_PKP_C", "27_2_OP_OR", "27_2_OP_A",
    "27_2_OP_B", "27_2_OP_C", "59G_1_PKP", "59G_1_OP", "59G_2_PKP", "59G_2_OP", "59G_3_PKP",
    "59G_3_OP", "47_PKP", "47_OP", "81_PKP", "81_OP", "PT_FUSE_FAIL",
};

// 54 names in step with kDaroold; the single 81 pair at 51 and 52 carries no stage number, unlike
// 81_1 and 81_2 in kDaroTr.
const char* const kDarooldTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "59_1_YAK_OR", "59_1_YAK_A",
    "59_1_YAK_B", "59_1_YAK_C", "59_1_CAL_OR", "59_1_CAL_A", "59_1_CAL_B", "59_1_CAL_C",
    "59_2_YAK_OR", "59_2_YAK_A", "59_2_YAK_B", "59_2_YAK_C", "59_2_CAL_OR", "59_2_CAL_A",
    "59_2_CAL_B", "59_2_CAL_C", "27_1_YAK_OR", "27_1_YAK_A", "27_1_YAK_B", "27_1_YAK_C",
    "27_1_CAL_OR", "27_1_CAL_A", "27_1_CAL_B", "27_1_CAL_C", "27_2_YAK_OR", "27_2_YAK_A",
    "27_2_YAK_B", "27_2_YAK_C", "27_2_CAL_OR", "27_2_CAL_A", "27_2_CAL_B", "27_2_CAL_C",
    "59G_1_YAK", "59G_1_CAL", "59G_2_YAK", "59G_2_CAL", "59G_3_YAK", "59G_3_CAL", "47_YAK",
    "47_CAL", "81_YAK", "81_CAL", "PT_FUSE_FAIL",
};

// Differs from kDaro only at 55 to 58, where 81_3 and 81_4 stand in place of 81R_1 and 81R_2. Both
// lists have 60 names, so a mix-up of the tables shows no out-of-range number, only wrong names:
// 55 is 81_3_PKP here and 81R_1_PKP in kDaro.
const char* const kDaroP1[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "59_1_PKP_OR", "59_1_PKP_A", "59_1_PKP_B",
    "59_1_PKP_C", "59_1_OP_OR", "59_1_OP_A", "59_1_OP_B", "59_1_OP_C", "59_2_PKP_OR", "59_2_PKP_A",
    "59_2_PKP_B", "59_2_PKP_C", "59_2_OP_OR", "59_2_OP_A", "59_2_OP_B", "59_2_OP_C", "27_1_PKP_OR",
    "27_1_PKP_A", "27_1_PKP_B", "27_1_PKP_C", "27_1_OP_OR", "27_1_OP_A", "27_1_OP_B", "27_1_OP_C",
    "27_2_PKP_OR", "27_2_PKP_A", "27_2_PKP_B", "27_2_PKP_C", "27_2_OP_OR", "27_2_OP_A",
    "27_2_OP_B", "27_2_OP_C", "59G_1_PKP", "59G_1_OP", "59G_2_PKP", "59G_2_OP", "59G_3_PKP",
    "59G_3_OP", "47_PKP", "47_OP", "81_1_PKP", "81_1_OP", "81_2_PKP", "81_2_OP", "81_3_PKP",
    "81_3_OP", "81_4_PKP", "81_4_OP", "PT_FUSE_FAIL",
};

// Differs from kDaroP1 only at 45 to 48, where 81R_1 and 81R_2 replace 59G_2 and 59G_3. The 81R
// pairs thus sit before 47 here, but after 81_2 in kDaro: 81R_1_PKP is 45 in this list and 55 in
// that one.
const char* const kDaroP2[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "59_1_PKP_OR", "59_1_PKP_A", "59_1_PKP_B",
    "59_1_PKP_C", "59_1_OP_OR", "59_1_OP_A", "59_1_OP_B", "59_1_OP_C", "59_2_PKP_OR", "59_2_PKP_A",
    "59_2_PKP_B", "59_2_PKP_C", "59_2_OP_OR", "59_2_OP_A", "59_2_OP_B", "59_2_OP_C", "27_1_PKP_OR",
    "27_1_PKP_A", "27_1_PKP_B", "27_1_PKP_C", "27_1_OP_OR", "27_1_OP_A", "27_1_OP_B", "27_1_OP_C",
    "27_2_PKP_OR", "27_2_PKP_A", "27_2_PKP_B", "27_2_PKP_C", "27_2_OP_OR", "27_2_OP_A",
    "27_2_OP_B", "27_2_OP_C", "59G_1_PKP", "59G_1_OP", "81R_1_PKP", "81R_1_OP", "81R_2_PKP",
    "81R_2_OP", "47_PKP", "47_OP", "81_1_PKP", "81_1_OP", "81_2_PKP", "81_2_OP", "81_3_PKP",
    "81_3_OP", "81_4_PKP", "81_4_OP", "PT_FUSE_FAIL",
};

// 63 names, equal to kRuna up to 51_OP_C at 34. A single 67N pair then takes 35 and 36 where kRuna
// has six ground names, so the 37 group starts at 37 instead of 41 and all later shared names have
// other numbers too. 48_51L_PKP at 51 is one pickup shared by two operate signals, 48_OP at 52 and
// 51L_OP at 53, so this part does not alternate in pairs.
const char* const kNeva[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A", "50_1_PKP_B",
    "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C", "50_2_PKP_OR", "50_2_PKP_A",
    "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A", "50_2_OP_B", "50_2_OP_C", "51_PKP_OR",
    "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR", "51_OP_A", "51_OP_B", "51_OP_C", "67N_PKP",
    "67N_OP", "37_PKP_OR", "37_PKP_A", "37_PKP_B", "37_PKP_C", "37_OP_OR", "37_OP_A", "37_OP_B",
    "37_OP_C", "49_ALARM", "49_OP", "46_PKP", "46_OP", "46U_PKP", "46U_OP", "48_51L_PKP", "48_OP",
    "51L_OP", "59G_1_PKP", "59G_1_OP", "59G_2_PKP", "59G_2_OP", "59G_3_PKP", "59G_3_OP",
    "COLD_LD_PKP", "COLD_LD_OP", "I2/I1_OP",
};

// In step with kNeva, 63 names. Number 61 keeps the English stem in COLD_LD_CAL although its
// neighbour at 60 is SOG_YUK_YAK; regenerating the list by the token rule would not give this mix
// back.
const char* const kNevaTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "50_1_YAK_OR", "50_1_YAK_A",
    "50_1_YAK_B", "50_1_YAK_C", "50_1_CAL_OR", "50_1_CAL_A", "50_1_CAL_B", "50_1_CAL_C",
    "50_2_YAK_OR", "50_2_YAK_A", "50_2_YAK_B", "50_2_YAK_C", "50_2_CAL_OR", "50_2_CAL_A",
    "50_2_CAL_B", "50_2_CAL_C", "51_YAK_OR", "51_YAK_A", "51_YAK_B", "51_YAK_C", "51_CAL_OR",
    "51_CAL_A", "51_CAL_B", "51_CAL_C", "67N_YAK", "67N_CAL", "37_YAK_OR", "37_YAK_A", "37_YAK_B",
    "37_YAK_C", "37_CAL_OR", "37_CAL_A", "37_CAL_B", "37_CAL_C", "49_ALARM", "49_CAL", "46_YAK",
    "46_CAL", "46U_YAK", "46U_CAL", "48_51L_YAK", "48_CAL", "51L_CAL", "59G_1_YAK", "59G_1_CAL",
    "59G_2_YAK", "59G_2_CAL", "59G_3_YAK", "59G_3_CAL", "SOG_YUK_YAK", "COLD_LD_CAL", "I2/I1_CAL",
};

// kNeva without its five names at 49 to 53 (the 46U pair and the three 48/51L signals), so 58
// names. Numbers up to 48 agree; after that each name sits five places lower: 59G_1_PKP is 49 here
// and 54 in kNeva, I2/I1_OP is 57 here and 62 there.
const char* const kNevaold[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A", "50_1_PKP_B",
    "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C", "50_2_PKP_OR", "50_2_PKP_A",
    "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A", "50_2_OP_B", "50_2_OP_C", "51_PKP_OR",
    "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR", "51_OP_A", "51_OP_B", "51_OP_C", "67N_PKP",
    "67N_OP", "37_PKP_OR", "37_PKP_A", "37_PKP_B", "37_PKP_C", "37_OP_OR", "37_OP_A", "37_OP_B",
    "37_OP_C", "49_ALARM", "49_OP", "46_PKP", "46_OP", "59G_1_PKP", "59G_1_OP", "59G_2_PKP",
    "59G_2_OP", "59G_3_PKP", "59G_3_OP", "COLD_LD_PKP", "COLD_LD_OP", "I2/I1_OP",
};

// In step with kNevaold, 58 names. Both cold-load names, at 55 and 56, are Turkish here, unlike in
// kNevaTr.
const char* const kNevaoldTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "50_1_YAK_OR", "50_1_YAK_A",
    "50_1_YAK_B", "50_1_YAK_C", "50_1_CAL_OR", "50_1_CAL_A", "50_1_CAL_B", "50_1_CAL_C",
    "50_2_YAK_OR", "50_2_YAK_A", "50_2_YAK_B", "50_2_YAK_C", "50_2_CAL_OR", "50_2_CAL_A",
    "50_2_CAL_B", "50_2_CAL_C", "51_YAK_OR", "51_YAK_A", "51_YAK_B", "51_YAK_C", "51_CAL_OR",
    "51_CAL_A", "51_CAL_B", "51_CAL_C", "67N_YAK", "67N_CAL", "37_YAK_OR", "37_YAK_A", "37_YAK_B",
    "37_YAK_C", "37_CAL_OR", "37_CAL_A", "37_CAL_B", "37_CAL_C", "49_ALARM", "49_CAL", "46_YAK",
    "46_CAL", "59G_1_YAK", "59G_1_CAL", "59G_2_YAK", "59G_2_CAL", "59G_3_YAK", "59G_3_CAL",
    "SOG_YUK_YAK", "SOG_YUK_CAL", "I2/I1_CAL",
};

// 48 names for two feeders. Common signals take 0 to 13, then F1 has 14 to 30 and F2 has 31 to 47
// in the same order, so an F2 signal is its F1 twin plus 17: F1_50_1_PKP is 16 and F2_50_1_PKP is
// 33. An insertion in one block must be matched in the other to keep that distance. There are no
// per-phase names in this list.
const char* const kTovb[] = {
    "L_OFF", "L_ON", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4", "SYS_ERR", "ANNUN_RESET",
    "F1_CB_TRIP", "F1_CB_CLOSE", "F2_CB_TRIP", "F2_CB_CLOSE", "F1_F2_PKP_OR", "F1_F2_OP_OR",
    "F1_PROT_PKP", "F1_ PROT_OP", "F1_50_1_PKP", "F1_50_1_OP", "F1_50_2_PKP", "F1_50_2_OP",
    "F1_51_PKP", "F1_51_OP", "F1_50N_1_PKP", "F1_50N_1_OP", "F1_50N_2_PKP", "F1_50N_2_OP",
    "F1_51N_PKP", "F1_51N_OP", "F1_46_PKP", "F1_46_OP", "F1_I2/I_OP", "F2_ PROT_PKP",
    "F2_ PROT_OP", "F2_50_1_PKP", "F2_50_1_OP", "F2_50_2_PKP", "F2_50_2_OP", "F2_51_PKP",
    "F2_51_OP", "F2_50N_1_PKP", "F2_50N_1_OP", "F2_50N_2_PKP", "F2_50N_2_OP", "F2_51N_PKP",
    "F2_51N_OP", "F2_46_PKP", "F2_46_OP", "F2_I2/I_OP",
};

// In step with kTovb, 48 names, with the same distance of 17 between the feeder blocks.
// ANNUN_RESET and the four CB_TRIP and CB_CLOSE names, at 7 to 11, stay English.
const char* const kTovbTr[] = {
    "L_OFF", "L_ON", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3", "GIR_KONT_4", "SISTEM_HATA",
    "ANNUN_RESET", "F1_CB_TRIP", "F1_CB_CLOSE", "F2_CB_TRIP", "F2_CB_CLOSE", "F1_F2_YAK_OR",
    "F1_F2_CAL_OR", "F1_PROT_YAK", "F1_ PROT_CAL", "F1_50_1_YAK", "F1_50_1_CAL", "F1_50_2_YAK",
    "F1_50_2_CAL", "F1_51_YAK", "F1_51_CAL", "F1_50N_1_YAK", "F1_50N_1_CAL", "F1_50N_2_YAK",
    "F1_50N_2_CAL", "F1_51N_YAK", "F1_51N_CAL", "F1_46_YAK", "F1_46_CAL", "F1_I2/I_CAL",
    "F2_ PROT_YAK", "F2_ PROT_CAL", "F2_50_1_YAK", "F2_50_1_CAL", "F2_50_2_YAK", "F2_50_2_CAL",
    "F2_51_YAK", "F2_51_CAL", "F2_50N_1_YAK", "F2_50N_1_CAL", "F2_50N_2_YAK", "F2_50N_2_CAL",
    "F2_51N_YAK", "F2_51N_CAL", "F2_46_YAK", "F2_46_CAL", "F2_I2/I_CAL",
};

// 65 names, equal to kRuna up to 46_OP at 52. From 53 on the numbers part: 53 is 46U_PKP here and
// 79_READY there, and 50BF_OP is 60 instead of 56. The contact outputs come last, at 61 to 64.
const char* const kMira[] = {
    "L_OFF", "L_ON", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3",
    "CONT_IN_4", "SYS_ERR", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A", "50_1_PKP_B",
    "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C", "50_2_PKP_OR", "50_2_PKP_A",
    "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A", "50_2_OP_B", "50_2_OP_C", "51_PKP_OR",
    "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR", "51_OP_A", "51_OP_B", "51_OP_C", "50N_1_PKP",
    "50N_1_OP", "50N_2_PKP", "50N_2_OP", "51N_PKP", "51N_OP", "37_PKP_OR", "37_PKP_A", "37_PKP_B",
    "37_PKP_C", "37_OP_OR", "37_OP_A", "37_OP_B", "37_OP_C", "49_ALARM", "49_OP", "46_PKP",
    "46_OP", "46U_PKP", "46U_OP", "48_51L_PKP", "48_OP", "51L_OP", "66_68_ING", "66_68_OP",
    "50BF_OP", "CONT_OUT_1", "CONT_OUT_2", "CONT_OUT_3", "CONT_OUT_4",
};

// In step with kMira, 65 names. 66_68_ING at 58 is unchanged from English. The outputs at 61 to 64
// have no underscore before the digit (CIKIS_KONTAK1), while kTovkTr writes CIKIS_KONTAK_1.
const char* const kMiraTr[] = {
    "L_OFF", "L_ON", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
    "GIR_KONT_4", "SISTEM_HATA", "KOR_YAK_OR", "KOR_CAL_OR", "50_1_YAK_OR", "50_1_YAK_A",
    "50_1_YAK_B", "50_1_YAK_C", "50_1_CAL_OR", "50_1_CAL_A", "50_1_CAL_B", "50_1_CAL_C",
    "50_2_YAK_OR", "50_2_YAK_A", "50_2_YAK_B", "50_2_YAK_C", "50_2_CAL_OR", "50_2_CAL_A",
    "50_2_CAL_B", "50_2_CAL_C", "51_YAK_OR", "51_YAK_A", "51_YAK_B", "51_YAK_C", "51_CAL_OR",
    "51_CAL_A", "51_CAL_B", "51_CAL_C", "50N_1_YAK", "50N_1_CAL", "50N_2_YAK", "50N_2_CAL",
    "51N_YAK", "51N_CAL", "37_YAK_OR", "37_YAK_A", "37_YAK_B", "37_YAK_C", "37_CAL_OR", "37_CAL_A",
    "37_CAL_B", "37_CAL_C", "49_ALARM", "49_CAL", "46_YAK", "46_CAL", "46U_YAK", "46U_CAL",
    "48_51L_YAK", "48_CAL", "51L_CAL", "66_68_ING", "66_68_CAL", "50BF_CAL", "CIKIS_KONTAK1",
    "CIKIS_KONTAK2", "CIKIS_KONTAK3", "CIKIS_KONTAK4",
};

// 75 names, the longest list. Seven inputs, five outputs and four U_LOGIC signals come before the
// protection names, which then follow kRuna's order from PROT_PKP_OR on, 15 places higher: 9
// becomes 24, and 50BF_OP goes from 56 to 71. The shift does not hold for the earlier names, as
// SYS_ERR moves from 8 to 21. The last name is I2/I_OP, not I2/I1_OP.
const char* const kTovk[] = {
    "L_OFF", "L_ON", "ANN_RESET", "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1", "CONT_IN_2",
    "CONT_IN_3", "CONT_IN_4", "CONT_IN_5", "CONT_IN_6", "CONT_IN_7", "CONT_OUT_1", "CONT_OUT_2",
    "CONT_OUT_3", "CONT_OUT_4", "CONT_OUT_5", "U_LOGIC_1", "U_LOGIC_2", "U_LOGIC_3", "U_LOGIC_4",
    "SYS_ERR", "TCS_ALM", "CB_MON_ALM", "PROT_PKP_OR", "PROT_OP_OR", "50_1_PKP_OR", "50_1_PKP_A",
    "50_1_PKP_B", "50_1_PKP_C", "50_1_OP_OR", "50_1_OP_A", "50_1_OP_B", "50_1_OP_C", "50_2_PKP_OR",
    "50_2_PKP_A", "50_2_PKP_B", "50_2_PKP_C", "50_2_OP_OR", "50_2_OP_A", "50_2_OP_B", "50_2_OP_C",
    "51_PKP_OR", "51_PKP_A", "51_PKP_B", "51_PKP_C", "51_OP_OR", "51_OP_A", "51_OP_B", "51_OP_C",
    "50N_1_PKP", "50N_1_OP", "50N_2_PKP", "50N_2_OP", "51N_PKP", "51N_OP", "37_PKP_OR", "37_PKP_A",
    "37_PKP_B", "37_PKP_C", "37_OP_OR", "37_OP_A", "37_OP_B", "37_OP_C", "49_ALARM", "49_OP",
    "46_PKP", "46_OP", "79_READY", "79_IN_PROG", "79_FAIL", "50BF_OP", "COLD_LD_PKP", "COLD_LD_OP",
    "I2/I_OP",
};

// In step with kTovk, 75 names. Number 69 stays 79_IN_PROG where kRunaTr has 79_DEVREDE, and 74
// reads I2/I1_CAL beside the English I2/I_OP, so a Turkish name cannot always be derived from its
// English one by replacing tokens.
const char* const kTovkTr[] = {
    "L_OFF", "L_ON", "ANN_RESET", "KES_AC_KOM", "KES_KAP_KOM", "GIR_KONT_1", "GIR_KONT_2",
    "GIR_KONT_3", "GIR_KONT_4", "GIR_KONT_5", "GIR_KONT_6", "GIR_KONT_7", "CIKIS_KONTAK_1",
    "CIKIS_KONTAK_2", "CIKIS_KONTAK_3", "CIKIS_KONTAK_4", "CIKIS_KONTAK_5", "U_LOGIC_1",
    "U_LOGIC_2", "U_LOGIC_3", "U_LOGIC_4", "SISTEM_HATA", "TCS_ALM", "CB_MON_ALM", "KOR_YAK_OR",
    "KOR_CAL_OR", "50_1_YAK_OR", "50_1_YAK_A", "50_1_YAK_B", "50_1_YAK_C", "50_1_CAL_OR",
    "50_1_CAL_A", "50_1_CAL_B", "50_1_CAL_C", "50_2_YAK_OR", "50_2_YAK_A", "50_2_YAK_B",
    "50_2_YAK_C", "50_2_CAL_OR", "50_2_CAL_A", "50_2_CAL_B", "50_2_CAL_C", "51_YAK_OR", "51_YAK_A",
    "51_YAK_B", "51_YAK_C", "51_CAL_OR", "51_CAL_A", "51_CAL_B", "51_CAL_C", "50N_1_YAK",
    "50N_1_CAL", "50N_2_YAK", "50N_2_CAL", "51N_YAK", "51N_CAL", "37_YAK_OR", "37_YAK_A",
    "37_YAK_B", "37_YAK_C", "37_CAL_OR", "37_CAL_A", "37_CAL_B", "37_CAL_C", "49_ALARM", "49_CAL",
    "46_YAK", "46_CAL", "79_HAZIR", "79_IN_PROG", "79_BASARISIZ", "50BF_CAL", "SOG YUK YAK",
    "SOG YUK CAL", "I2/I1_CAL",
};

} // namespace

// The only way out of this file for the lists above, which are local to it. A new family needs its
// two lists and a row here; a list without a row cannot be reached by other code.
std::span<const SignalTableDef> builtInSignalTables()
{
    // Static because the returned span only points at these rows and does not own them; with an
    // automatic array the caller would hold a dangling view. Each row gives the family key, the
    // English list and the Turkish list, in that order. DARO_P1 and DARO_P2 pass one list twice,
    // so both languages show the same text and cannot drift apart.
    static const SignalTableDef defs[] = {
        {"TOVAOLD", kTovaold, kTovaoldTr},
        {"RUNA", kRuna, kRunaTr},
        {"DARO", kDaro, kDaroTr},
        {"DAROOLD", kDaroold, kDarooldTr},
        {"DARO_P1", kDaroP1, kDaroP1},
        {"DARO_P2", kDaroP2, kDaroP2},
        {"NEVA", kNeva, kNevaTr},
        {"NEVAOLD", kNevaold, kNevaoldTr},
        {"TOVB", kTovb, kTovbTr},
        {"MIRA", kMira, kMiraTr},
        {"TOVK", kTovk, kTovkTr},
    };
    // The span takes its length from the array type, so an added row is included without a count
    // to update.
    return defs;
}

} // namespace model

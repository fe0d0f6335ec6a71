// A program whose version block lacks the LegalTradeMarks entry; read by the About box tests.
extern const char fixtureVersionBlock[];
__attribute__((section(".morvale_version"), used, aligned(1)))
const char fixtureVersionBlock[] =
    "StringFileInfo\\040904E4\\CompanyName=Fixture Works\0"
    "StringFileInfo\\040904E4\\FileDescription=A Rather Long Description Of A Fixture Program\0"
    "StringFileInfo\\040904E4\\FileVersion=7.8.9.10\0"
    "StringFileInfo\\040904E4\\LegalCopyright=Copyright Fixture Works\0"
    "StringFileInfo\\040904E4\\ProductName=Fixture\0"
    "StringFileInfo\\040904E4\\Comments=Made for a test\0";

int main()
{
    return fixtureVersionBlock[0] == 'S' ? 0 : 1;
}

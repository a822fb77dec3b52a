// The Transaq XML connector's commands: each one's exact text, and the same texts read back, once
// turned into UTF-8 by iconv, by xmllint and by Python's reader, element by element in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/connectors/TxmlCommands.h"

namespace {

// The texts are pointers to string literals, so copies of a case stay valid, and the copies share
// one command object.
struct SCommandCase {
    const char* name;
    std::shared_ptr<TXML::OutputCommand> command;
    const char* text;
    const char* logged;  // null: as sent
    // The root's tag is left out, as the reading test puts it in front of each line. An element
    // with no text is written as its name and =, like usecredit=.
    const char* read;    // what Python reads: the root's attributes, then each child's tag and text
};

// The direction gives the side: 1 is B, 2 is S, and 0 leaves the buysell element out. The price is
// set even for a market order, which must then send bymarket in its place.
std::shared_ptr<TXML::OutputCommand> Order(int direction, bool byMarket, bool credit) {
    auto order = std::make_shared<TXML::OutputOrderSend>();
    order->secid = "12";
    order->client = "TXML-TQ-01";
    order->price = "250.5";
    order->quantity = "3";
    order->brokerref = "Str5";
    order->direction = direction;
    order->byMarket = byMarket;
    order->useCredit = credit;
    return order;
}

std::vector<SCommandCase> Cases() {
    // The login has characters that must be escaped in an element's text. The quote in the
    // password may stay as it is there, while the password change below, which uses attributes,
    // has to write it as an entity.
    auto connect = std::make_shared<TXML::OutputConnect>("AT&T<Вася>", "p\"w", "tx.example", "3900");
    auto quiet = std::make_shared<TXML::OutputConnect>("u", "", "h", "1");
    // A level of 0 drops the loglevel element altogether, whereas autoPositions set to false is
    // still sent, as autopos with the text false.
    quiet->logLevel = 0;
    quiet->autoPositions = false;
    // The elements are listed in the order they must be sent, since the texts are compared whole.
    // The cancel's id, 9000000001, does not fit in 32 bits, so a narrower type on the way would
    // show. A logged copy is given only for the commands that carry a password.
    return {
        {"connect", connect,
         "<command id=\"connect\"><login>AT&amp;T&lt;Вася&gt;</login><password>p\"w</password>"
         "<host>tx.example</host><port>3900</port><logsdir>.\\</logsdir><micex_registers>true</"
         "micex_registers>"
         "<notes_file>.\\transaq.notes</notes_file><loglevel>2</loglevel><autopos>true</autopos>"
         "<session_timeout>300</session_timeout><request_timeout>30</request_timeout></command>",
         "<command id=\"connect\"><login>AT&amp;T&lt;Вася&gt;</login><password>********</password>"
         "<host>tx.example</host><port>3900</port><logsdir>.\\</logsdir><micex_registers>true</"
         "micex_registers>"
         "<notes_file>.\\transaq.notes</notes_file><loglevel>2</loglevel><autopos>true</autopos>"
         "<session_timeout>300</session_timeout><request_timeout>30</request_timeout></command>",
         "id=connect login=AT&T<Вася> password=p\"w host=tx.example port=3900 logsdir=.\\ "
         "micex_registers=true notes_file=.\\transaq.notes loglevel=2 autopos=true session_timeout=300 "
         "request_timeout=30"},
        {"connect without a log level", quiet,
         "<command id=\"connect\"><login>u</login><password></password><host>h</host><port>1</port>"
         "<logsdir>.\\</logsdir><micex_registers>true</micex_registers><notes_file>.\\transaq.notes</"
         "notes_file>"
         "<autopos>false</autopos><session_timeout>300</session_timeout><request_timeout>30</request_timeout>"
         "</command>",
         "<command id=\"connect\"><login>u</login><password>********</password><host>h</host><port>1</port>"
         "<logsdir>.\\</logsdir><micex_registers>true</micex_registers><notes_file>.\\transaq.notes</"
         "notes_file>"
         "<autopos>false</autopos><session_timeout>300</session_timeout><request_timeout>30</request_timeout>"
         "</command>",
         "id=connect login=u password= host=h port=1 logsdir=.\\ micex_registers=true "
         "notes_file=.\\transaq.notes autopos=false session_timeout=300 request_timeout=30"},
        {"limit buy on credit", Order(1, false, true),
         "<command "
         "id=\"neworder\"><secid>12</secid><client>TXML-TQ-01</client><price>250.5</price><usecredit/>"
         "<quantity>3</quantity><brokerref>Str5</brokerref><buysell>B</buysell></command>",
         nullptr,
         "id=neworder secid=12 client=TXML-TQ-01 price=250.5 usecredit= quantity=3 brokerref=Str5 buysell=B"},
        {"market sell without credit", Order(2, true, false),
         "<command "
         "id=\"neworder\"><secid>12</secid><client>TXML-TQ-01</client><bymarket/><quantity>3</quantity>"
         "<brokerref>Str5</brokerref><buysell>S</buysell></command>",
         nullptr, "id=neworder secid=12 client=TXML-TQ-01 bymarket= quantity=3 brokerref=Str5 buysell=S"},
        {"no side", Order(0, false, false),
         "<command id=\"neworder\"><secid>12</secid><client>TXML-TQ-01</client><price>250.5</price>"
         "<quantity>3</quantity><brokerref>Str5</brokerref></command>",
         nullptr, "id=neworder secid=12 client=TXML-TQ-01 price=250.5 quantity=3 brokerref=Str5"},
        {"cancel", std::make_shared<TXML::OutputDropOrder>(9000000001LL),
         "<command id=\"cancelorder\"><transactionid>9000000001</transactionid></command>", nullptr,
         "id=cancelorder transactionid=9000000001"},
        {"password change", std::make_shared<TXML::OutputNewPswd>("нов\"ый&", "old"),
         "<command id=\"change_pass\" oldpass=\"old\" newpass=\"нов&quot;ый&amp;\" />",
         "<command id=\"change_pass\" oldpass=\"********\" newpass=\"********\" />",
         "id=change_pass oldpass=old newpass=нов\"ый&"},
        {"securities", std::make_shared<TXML::OutputGetSecurities>(), "<command id=\"get_securities\" />",
         nullptr, "id=get_securities"},
        {"version", std::make_shared<TXML::OutputGetConnectorVersion>(),
         "<command id=\"get_connector_version\"></command>", nullptr, "id=get_connector_version"},
    };
}

TEST(TxmlCommands, EachCommandHasItsExactTextAndItsLoggedCopyHidesPasswords) {
    for (const SCommandCase& c : Cases()) {
        EXPECT_EQ(c.command->Render(), c.text) << c.name;
        // A null logged text stands for the sent one and has to be replaced here, since a string
        // cannot be compared with a null pointer.
        EXPECT_EQ(c.command->RenderForLog(), c.logged ? c.logged : c.text) << c.name;
    }
    // The constant is compared by its characters and not by its address.
    EXPECT_STREQ(TXML::kDisconnectCommand, "<command id=\"disconnect\"/>");
}

TEST(TxmlCommands, TheTextsAreWellFormedXmlReadBackInOrderAfterIconv) {
    testing_support::TempDir folder;
    // Kept in one vector because the files, the arguments of the Python script and the expected
    // lines must all follow the same order.
    std::vector<SCommandCase> cases = Cases();
    std::string files;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string path = folder.file("command" + std::to_string(i) + ".xml");
        testing_support::WriteAll(path, cases[i].command->Render());
        // A pipeline's status is that of its last command, so `status` speaks for xmllint, and
        // 2>&1 brings its complaints into the output shown on failure.
        const auto lint =
            testing_support::Shell("iconv -f CP1251 -t UTF-8 '" + path + "' | xmllint --noout - 2>&1");
        EXPECT_EQ(lint.status, 0) << cases[i].name << ": " << lint.output;
        files += " '" + path + "'";
    }
    // The disconnect command is a plain constant and not one of the cases, so its file is added by
    // hand, last, to match the last expected line.
    files += " '" + folder.file("disconnect.xml") + "'";
    testing_support::WriteAll(folder.file("disconnect.xml"), TXML::kDisconnectCommand);
    // The script stands in double quotes for the shell and so uses only single quotes inside. It
    // prints one line per file: the tag, the attributes and then the children as name=value.
    // check=True turns a failed iconv into a failed script, which the status check below catches.
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, subprocess, xml.etree.ElementTree as E\n"
        "for p in sys.argv[1:]:\n"
        "    r = E.fromstring(subprocess.run(['iconv', '-f', 'CP1251', '-t', 'UTF-8', p],"
        " capture_output=True, check=True).stdout)\n"
        "    print(r.tag, ' '.join([k + '=' + v for k, v in r.attrib.items()] +"
        " [c.tag + '=' + (c.text or '') for c in r]))\"" +
        files);
    ASSERT_EQ(read.status, 0);
    std::string expected;
    for (const SCommandCase& c : cases) expected += std::string("command ") + c.read + "\n";
    expected += "command id=disconnect\n";
    // Python is given UTF-8 and its output is taken as UTF-8, while the expected texts are CP1251,
    // so the output is turned back before the comparison.
    EXPECT_EQ(platform::text::Utf8ToCp1251(read.output), expected);
}

}  // namespace

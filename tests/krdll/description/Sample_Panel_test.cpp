// The simulated board's capture configurations and register panel in the
// sample image directory: the panel ships in the DUT's register description,
// the configurations load on top of it, and their actions reach a recording
// board.
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using kr::test::RecordingHost;

// The host records are packed on 4-byte boundaries: their doubles and pointers
// are copied out (double{...}) before an assertion takes a reference to them.

const std::string scripts = KR_TEST_FIXTURES "/../../hardware/scripts/";

// Gives each test its own loaded description tree and recording board, so a value set in one test,
// such as the power mode, does not reach the next.
class Sample_Panel : public testing::Test {
protected:
  void SetUp() override {
    // In the board's order: its description, the DUT's, the capture file,
    // and the general access file that the first register access reads.
    for (const char* file :
         {"sim.brd.xml", "sim_simfpga_simulated.reg.xml", "sim_simfpga_simulated.cap.xml", "sim_general_access.xml"})
      ASSERT_TRUE(root_.load_description_file(scripts + file)) << file;
  }

  // Resolves a reference such as "spi_write:address:value" to its current 32-bit number. A failed
  // lookup leaves the pointer null, and a null or a value of another type both come out of the
  // cast as null. The caller then gets 0xDEADBEEF and a failed comparison instead of a crash.
  std::uint32_t word(const std::string& reference) {
    Base_Val_Type* value = nullptr;
    EXPECT_TRUE(val_parser(&root_, reference, value, true)) << reference;
    bool valid = false;
    auto* typed = dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value);
    return typed ? *typed->get(&valid) : 0xDEADBEEF;
  }

  // Both ids must exist in the panel, because the chained lookups are dereferenced unchecked.
  Control* control(const char* tab, const char* id) {
    return root_.gui()->tabs()->find_tab(tab, true)->find_control(id);
  }

  // Declared before the host, which is constructed on it and destroyed ahead of it.
  Root root_;
  RecordingHost host_{root_};
};

TEST_F(Sample_Panel, CaptureConfigurations) {
  Capture_Configurations* all = root_.capture_configurations();
  ASSERT_EQ(all->count(), 3);
  EXPECT_STREQ(all->public_records()[0].Name, "Normal");
  EXPECT_EQ(all->public_records()[0].sampling_freq_changes, 1u);
  EXPECT_STREQ(all->public_records()[1].Name, "Ramp pattern");
  EXPECT_EQ(all->public_records()[1].TransferMaxSize, 16384u);
  EXPECT_EQ(all->public_records()[1].sampling_freq_changes, 85u);
  EXPECT_STREQ(all->public_records()[2].Name, "Long record");
  EXPECT_EQ(all->public_records()[2].TransferMaxSize, 1048576u);
  // The defaults fit together: a 4-byte FPGA word has 32 bits, room for two 16-bit samples, and
  // the second one starts at bit 16.
  const Capture_Configuration* defaults = all->default_configuration();
  EXPECT_EQ(const_cast<Capture_Configuration*>(defaults)->public_record()->BitSize, 16u);
  EXPECT_EQ(const_cast<Capture_Configuration*>(defaults)->private_record()->num_bytes_per_fpga_word, 4u);
  EXPECT_EQ(defaults->lsb_positions().count(), 2);
  EXPECT_EQ(defaults->lsb_positions().number(1), 16u);

  Capture_Configuration* ramp = all->at(1);
  ASSERT_NE(ramp, nullptr);
  ASSERT_TRUE(ramp->execute_stage("pre_init"));
  ASSERT_TRUE(ramp->execute_stage("post_data"));
  ASSERT_EQ(host_.sent.size(), 2u);
  // The sequence's packet holds the values written last, so it is compared with the last packet
  // sent. The two words read next are likewise those of the final write.
  EXPECT_EQ(host_.sent[1], root_.interface()->find_seq("spi_write", true)->tx());
  EXPECT_EQ(word("spi_write:address:value"), 0x20u);
  EXPECT_EQ(word("spi_write:data:value"), 0u);

  Capture_Configuration* normal = all->at(0);
  ASSERT_TRUE(normal->execute_stage("sanity_check"));
  EXPECT_TRUE(normal->sanity_check_pass());
  // The mode is set in the tree alone, without going through a control. Running the stage succeeds
  // both before and after; the verdict is kept apart from that result and read with
  // sanity_check_pass().
  dynamic_cast<Basic_Val_Type<std::uint32_t>*>(root_.registers()->find_register("power", true)->find_value("mode"))
      ->set(2);
  ASSERT_TRUE(normal->execute_stage("sanity_check"));
  EXPECT_FALSE(normal->sanity_check_pass()) << "the ADC is powered down";
}

TEST_F(Sample_Panel, PowerModeWritesThePowerRegister) {
  Tabs* tabs = root_.gui()->tabs();
  ASSERT_EQ(tabs->tab_count(), 2);
  EXPECT_STREQ(tabs->title(), "Simulated 16-bit ADC");
  EXPECT_EQ(tabs->tab_records()[1].level, 1u);

  // A local copy plays the host's edited definition: the selection changes in the copy and takes
  // effect when it is applied.
  KrControlDefinition sent = tabs->tab_at(0, true)->control_definitions()[0];
  EXPECT_STREQ(sent.ComboBox.ItemList[2], "Power down");
  sent.ComboBox.ItemSelected = 2;
  ASSERT_TRUE(control("main", "power_mode")->apply_definition(&sent));
  ASSERT_EQ(host_.sent.size(), 1u);
  EXPECT_EQ(host_.sent[0], root_.interface()->find_seq("spi_write", true)->tx());
  EXPECT_EQ(word("spi_write:address:value"), 0x10u);
  // The register formula is mod(mode,4)+lsh(mod(divider,8),4). Mode 2 with the divider at 0 gives
  // 2 + 0 = 2.
  EXPECT_EQ(word("spi_write:data:value"), 2u);
  EXPECT_EQ(root_.registers()->find_register("power", true)->value(), 2u);
  EXPECT_TRUE(host_.reports.empty()) << "no other control depends on the power mode";
}

TEST_F(Sample_Panel, TheSampleRateFollowsTheDivider) {
  // The clock is an input of the sample rate. Setting it is followed by refresh_globals() before
  // the control's definition is read: 100e6 shows as 100.0.
  dynamic_cast<Basic_Val_Type<double>*>(root_.find_value("calculated_clk_freq"))->set(100e6);
  ASSERT_TRUE(root_.refresh_globals());
  EXPECT_DOUBLE_EQ(double{control("main", "sample_rate")->definition().NumericEdit.Value}, 100.0);
  // Sends the changes caused by the new clock now, so that after the clear the reports hold just
  // what the divider causes.
  ASSERT_TRUE(root_.gui()->tabs()->send_gui_changes());
  host_.reports.clear();

  KrControlDefinition sent = control("main", "clock_divider")->definition();
  sent.SpinEdit.Value = 2;
  ASSERT_TRUE(control("main", "clock_divider")->apply_definition(&sent));
  // Divider 2 lands above the mode bits: mode 0 plus 2 shifted left by 4 is 0x20.
  EXPECT_EQ(word("spi_write:data:value"), 0x20u);
  ASSERT_EQ(host_.reports.size(), 1u) << "the sample rate only";
  EXPECT_EQ(host_.reports[0].control, 2u);
  // Divider setting 2 quarters the rate, from 100.0 to 25.0; the setting is not itself the
  // divisor.
  EXPECT_DOUBLE_EQ(double{host_.reports[0].definition.NumericEdit.Value}, 25.0);
}

TEST_F(Sample_Panel, RawRegisterReadAndWrite) {
  Control* spi = control("raw", "spi");
  KrControlDefinition sent = spi->definition();
  sent.Level1Register.Address = 0x11;
  sent.Level1Register.Action = KR_REGISTER_ACTION_READ;
  // The reply must be queued first, since applying the definition runs the read at once. The data
  // comes high byte first, 0x00 0x5A for 0x005A, and the closing 2 is the board's success status.
  host_.replies.push_back({0x00, 0x5A, 2});
  ASSERT_TRUE(spi->apply_definition(&sent));
  ASSERT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(host_.reports[0].definition.Level1Register.Value, 0x5Au);
  EXPECT_EQ(host_.sent.back(), root_.interface()->find_seq("spi_read", true)->tx());
  EXPECT_EQ(word("spi_read:address:value"), 0x11u);

  sent = spi->definition();
  sent.Level1Register.Value = 0x1234;
  sent.Level1Register.Action = KR_REGISTER_ACTION_WRITE;
  ASSERT_TRUE(spi->apply_definition(&sent));
  // The count is still the one from the read: a write changes nothing the host did not supply, so
  // it adds no report.
  EXPECT_EQ(host_.reports.size(), 1u);
  EXPECT_EQ(word("spi_write:data:value"), 0x1234u);
  EXPECT_EQ(host_.sent.back(), root_.interface()->find_seq("spi_write", true)->tx());
}

// The dumps are a debugging aid; they must walk the whole tree safely.
TEST_F(Sample_Panel, DumpWritesThePanelFormulasAndConfigurations) {
  std::ostringstream out;
  root_.dump(out);
  // Fragments are searched for instead of comparing the whole dump, one or more from the register
  // formula, the panel, the configurations and their actions. A miss prints the full text.
  for (const char* text : {"expr:word=mod(mode,4)+lsh(mod(divider,8),4)", "Title:Simulated 16-bit ADC",
                           "item: id:Power down", "val:2", "name:val_str:Ramp pattern",
                           "action_exec_seq: id:", "address:value=test_pattern:addr", "level1_register: id:spi"})
    EXPECT_NE(out.str().find(text), std::string::npos) << text << "\n" << out.str();
}

} // namespace

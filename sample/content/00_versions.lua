-- Content versions of the local content server: the folders the packer writes under cdn/. The configuration-and-code
-- version has four parts; its last part becomes the resource build code after an update.
versions { res = "1", dynamic = "1", configcode = "1.0.0.7", randommap = "1" }

-- What the package itself carries besides its archives.
builtin { name = "build_version", text = "hrx-sample-1" }
builtin { name = "build_code", text = "100" }
